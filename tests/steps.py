"""--steps: the tables of both stacks after the normal output, byte for
byte, in both programs and in each format; their columns by display width,
on a pipe and at terminals of several widths.

  steps.py BASIC ADVANCED
"""

import csv
import fcntl
import html.parser
import io
import os
import re
import struct
import subprocess
import sys
import termios
import unicodedata
import unittest

import advanced_transcripts as adv
import transcript
from advanced_terminal import LABEL, Terminal

BASIC, ADVANCED = sys.argv[1:3] if __name__ == "__main__" else (None, None)

CONVERSION = "转换过程：\n步骤  运算符栈  后缀式  输入字符  主要操作\n      OPTR\n"
EVALUATION = "求值过程：\n步骤  运算数栈  后缀式中未读部分  主要操作\n      OPND\n"
ADVANCED_HEAD = "步骤  运算符栈  运算数栈  输入字符  主要操作\n      OPTR      OPND\n"


def lines(*rows):
    return "".join(row + "\n" for row in rows)


def run(program, stdin, locale=transcript.UTF8_LOCALE, steps="--steps"):
    return transcript.run(program, stdin, locale=locale, args=[steps])


def run_both(program, stdin, steps, locale=transcript.UTF8_LOCALE):
    """Standard output, standard error and exit status."""
    args = [steps] if isinstance(steps, str) else steps
    done = subprocess.run(transcript.WRAPPER + [program] + args, input=stdin, capture_output=True,
                          env=transcript.environment(locale), timeout=120)
    return done.stdout, done.stderr, done.returncode


def run_at_terminal(program, stdin, columns, steps="--steps", env=None):
    """Output and exit status with standard output a terminal `columns`
    wide (and standard input a pipe), without COLUMNS unless `env` sets it;
    line ends as the program wrote them."""
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 24, columns, 0, 0))
    environment = transcript.environment()
    environment.pop("COLUMNS", None)
    environment.update(env or {})
    process = subprocess.Popen(transcript.WRAPPER + [program, steps], stdin=subprocess.PIPE,
                               stdout=slave, stderr=subprocess.DEVNULL, env=environment)
    os.close(slave)
    process.stdin.write(stdin)
    process.stdin.close()
    out = b""
    try:
        while chunk := os.read(master, 65536):
            out += chunk
    except OSError:  # the program has gone, and the terminal with it
        pass
    os.close(master)
    return out.replace(b"\r\n", b"\n"), process.wait(timeout=120)


# The textbook's tables: a row for each action, the stacks before it.
WORKED_BASIC = ("642-3*+93/+\n结果为：15\n\n" + lines(
    "转换过程：",
    "步骤  运算符栈  后缀式                 输入字符        主要操作",
    "      OPTR",
    "1     #                                6+(4-2)*3+9/3#  6 输出到后缀式",
    "2     #         6                      +(4-2)*3+9/3#   + 入运算符栈",
    "3     # +       6                      (4-2)*3+9/3#    ( 入运算符栈",
    "4     # + (     6                      4-2)*3+9/3#     4 输出到后缀式",
    "5     # + (     6 4                    -2)*3+9/3#      - 入运算符栈",
    "6     # + ( -   6 4                    2)*3+9/3#       2 输出到后缀式",
    "7     # + ( -   6 4 2                  )*3+9/3#        - 出栈，输出到后缀式",
    "8     # + (     6 4 2 -                )*3+9/3#        ( 出栈，消去一对括号",
    "9     # +       6 4 2 -                *3+9/3#         * 入运算符栈",
    "10    # + *     6 4 2 -                3+9/3#          3 输出到后缀式",
    "11    # + *     6 4 2 - 3              +9/3#           * 出栈，输出到后缀式",
    "12    # +       6 4 2 - 3 *            +9/3#           + 出栈，输出到后缀式",
    "13    #         6 4 2 - 3 * +          +9/3#           + 入运算符栈",
    "14    # +       6 4 2 - 3 * +          9/3#            9 输出到后缀式",
    "15    # +       6 4 2 - 3 * + 9        /3#             / 入运算符栈",
    "16    # + /     6 4 2 - 3 * + 9        3#              3 输出到后缀式",
    "17    # + /     6 4 2 - 3 * + 9 3      #               / 出栈，输出到后缀式",
    "18    # +       6 4 2 - 3 * + 9 3 /    #               + 出栈，输出到后缀式",
    "19    #         6 4 2 - 3 * + 9 3 / +  #               # 遇栈底 #，转换完成",
    "",
    "求值过程：",
    "步骤  运算数栈  后缀式中未读部分       主要操作",
    "      OPND",
    "1               6 4 2 - 3 * + 9 3 / +  6 入运算数栈",
    "2     6         4 2 - 3 * + 9 3 / +    4 入运算数栈",
    "3     6 4       2 - 3 * + 9 3 / +      2 入运算数栈",
    "4     6 4 2     - 3 * + 9 3 / +        运算 4-2=2",
    "5     6 2       3 * + 9 3 / +          3 入运算数栈",
    "6     6 2 3     * + 9 3 / +            运算 2*3=6",
    "7     6 6       + 9 3 / +              运算 6+6=12",
    "8     12        9 3 / +                9 入运算数栈",
    "9     12 9      3 / +                  3 入运算数栈",
    "10    12 9 3    / +                    运算 9/3=3",
    "11    12 3      +                      运算 12+3=15",
    "12    15                               返回结果 15",
    "      结果为：15"))

WORKED_ADVANCED = adv.session(
    adv.result(" 6.000000 4.000000 2.000000 - 3.000000 * + 9.000000 3.000000 / +",
               "15.000000") + "\n\n" + lines(
        "步骤  运算符栈  运算数栈  输入字符        主要操作",
        "      OPTR      OPND",
        "1     #                   6+(4-2)*3+9/3=  6 入运算数栈",
        "2     #         6         +(4-2)*3+9/3=   + 入运算符栈",
        "3     # +       6         (4-2)*3+9/3=    ( 入运算符栈",
        "4     # + (     6         4-2)*3+9/3=     4 入运算数栈",
        "5     # + (     6 4       -2)*3+9/3=      - 入运算符栈",
        "6     # + ( -   6 4       2)*3+9/3=       2 入运算数栈",
        "7     # + ( -   6 4 2     )*3+9/3=        - 出栈，运算 4-2=2",
        "8     # + (     6 2       )*3+9/3=        ( 出栈，消去一对括号",
        "9     # +       6 2       *3+9/3=         * 入运算符栈",
        "10    # + *     6 2       3+9/3=          3 入运算数栈",
        "11    # + *     6 2 3     +9/3=           * 出栈，运算 2*3=6",
        "12    # +       6 6       +9/3=           + 出栈，运算 6+6=12",
        "13    #         12        +9/3=           + 入运算符栈",
        "14    # +       12        9/3=            9 入运算数栈",
        "15    # +       12 9      /3=             / 入运算符栈",
        "16    # + /     12 9      3=              3 入运算数栈",
        "17    # + /     12 9 3    =               / 出栈，运算 9/3=3",
        "18    # +       12 3      =               + 出栈，运算 12+3=15",
        "19    #         15        =               返回结果 15",
        "      结果为：15"))

# The worked example at a terminal of 50 columns: the input cut, the words
# wrapped, the stacks whole.
WORKED_ADVANCED_AT_50 = lines(
    "步骤  运算符栈  运算数栈  输入字符  主要操作",
    "      OPTR      OPND",
    "1     #                   6+(4-2)…  6 入运算数栈",
    "2     #         6         +(4-2)*…  + 入运算符栈",
    "3     # +       6         (4-2)*3…  ( 入运算符栈",
    "4     # + (     6         4-2)*3+…  4 入运算数栈",
    "5     # + (     6 4       -2)*3+9…  - 入运算符栈",
    "6     # + ( -   6 4       2)*3+9/…  2 入运算数栈",
    "7     # + ( -   6 4 2     )*3+9/3=  - 出栈，运算",
    "                                    4-2=2",
    "8     # + (     6 2       )*3+9/3=  (",
    "                                    出栈，消去一",
    "                                    对括号",
    "9     # +       6 2       *3+9/3=   * 入运算符栈",
    "10    # + *     6 2       3+9/3=    3 入运算数栈",
    "11    # + *     6 2 3     +9/3=     * 出栈，运算",
    "                                    2*3=6",
    "12    # +       6 6       +9/3=     + 出栈，运算",
    "                                    6+6=12",
    "13    #         12        +9/3=     + 入运算符栈",
    "14    # +       12        9/3=      9 入运算数栈",
    "15    # +       12 9      /3=       / 入运算符栈",
    "16    # + /     12 9      3=        3 入运算数栈",
    "17    # + /     12 9 3    =         / 出栈，运算",
    "                                    9/3=3",
    "18    # +       12 3      =         + 出栈，运算",
    "                                    12+3=15",
    "19    #         15        =         返回结果 15",
    "      结果为：15")

# A second example, 2+3*(4-1)/2, in both calculators: the tables
# as text; tsv and Markdown are made from their cells.
SECOND_ADVANCED = lines(
    "步骤  运算符栈   运算数栈  输入字符      主要操作",
    "      OPTR       OPND",
    "1     #                    2+3*(4-1)/2=  2 入运算数栈",
    "2     #          2         +3*(4-1)/2=   + 入运算符栈",
    "3     # +        2         3*(4-1)/2=    3 入运算数栈",
    "4     # +        2 3       *(4-1)/2=     * 入运算符栈",
    "5     # + *      2 3       (4-1)/2=      ( 入运算符栈",
    "6     # + * (    2 3       4-1)/2=       4 入运算数栈",
    "7     # + * (    2 3 4     -1)/2=        - 入运算符栈",
    "8     # + * ( -  2 3 4     1)/2=         1 入运算数栈",
    "9     # + * ( -  2 3 4 1   )/2=          - 出栈，运算 4-1=3",
    "10    # + * (    2 3 3     )/2=          ( 出栈，消去一对括号",
    "11    # + *      2 3 3     /2=           * 出栈，运算 3*3=9",
    "12    # +        2 9       /2=           / 入运算符栈",
    "13    # + /      2 9       2=            2 入运算数栈",
    "14    # + /      2 9 2     =             / 出栈，运算 9/2=4.5",
    "15    # +        2 4.5     =             + 出栈，运算 2+4.5=6.5",
    "16    #          6.5       =             返回结果 6.5",
    "      结果为：6.5")
SECOND_CONVERSION = lines(
    "步骤  运算符栈   后缀式             输入字符      主要操作",
    "      OPTR",
    "1     #                             2+3*(4-1)/2#  2 输出到后缀式",
    "2     #          2                  +3*(4-1)/2#   + 入运算符栈",
    "3     # +        2                  3*(4-1)/2#    3 输出到后缀式",
    "4     # +        2 3                *(4-1)/2#     * 入运算符栈",
    "5     # + *      2 3                (4-1)/2#      ( 入运算符栈",
    "6     # + * (    2 3                4-1)/2#       4 输出到后缀式",
    "7     # + * (    2 3 4              -1)/2#        - 入运算符栈",
    "8     # + * ( -  2 3 4              1)/2#         1 输出到后缀式",
    "9     # + * ( -  2 3 4 1            )/2#          - 出栈，输出到后缀式",
    "10    # + * (    2 3 4 1 -          )/2#          ( 出栈，消去一对括号",
    "11    # + *      2 3 4 1 -          /2#           * 出栈，输出到后缀式",
    "12    # +        2 3 4 1 - *        /2#           / 入运算符栈",
    "13    # + /      2 3 4 1 - *        2#            2 输出到后缀式",
    "14    # + /      2 3 4 1 - * 2      #             / 出栈，输出到后缀式",
    "15    # +        2 3 4 1 - * 2 /    #             + 出栈，输出到后缀式",
    "16    #          2 3 4 1 - * 2 / +  #             # 遇栈底 #，转换完成")
SECOND_EVALUATION = lines(
    "步骤  运算数栈  后缀式中未读部分   主要操作",
    "      OPND",
    "1               2 3 4 1 - * 2 / +  2 入运算数栈",
    "2     2         3 4 1 - * 2 / +    3 入运算数栈",
    "3     2 3       4 1 - * 2 / +      4 入运算数栈",
    "4     2 3 4     1 - * 2 / +        1 入运算数栈",
    "5     2 3 4 1   - * 2 / +          运算 4-1=3",
    "6     2 3 3     * 2 / +            运算 3*3=9",
    "7     2 9       2 / +              2 入运算数栈",
    "8     2 9 2     / +                运算 9/2=4",
    "9     2 4       +                  运算 2+4=6",
    "10    6                            返回结果 6",
    "      结果为：6")

# The homework's conversion of letters (--letters): the postfix form as
# the digits' is, the conversion table alone, and no evaluation.
LETTERS_START = "abcd-*+ef/-\n含字母的算术式只转换为后缀式，不求值"
LETTERS_CONVERSION = lines(
    "步骤  运算符栈   后缀式                 输入字符        主要操作",
    "      OPTR",
    "1     #                                 a+b*(c-d)-e/f#  a 输出到后缀式",
    "2     #          a                      +b*(c-d)-e/f#   + 入运算符栈",
    "3     # +        a                      b*(c-d)-e/f#    b 输出到后缀式",
    "4     # +        a b                    *(c-d)-e/f#     * 入运算符栈",
    "5     # + *      a b                    (c-d)-e/f#      ( 入运算符栈",
    "6     # + * (    a b                    c-d)-e/f#       c 输出到后缀式",
    "7     # + * (    a b c                  -d)-e/f#        - 入运算符栈",
    "8     # + * ( -  a b c                  d)-e/f#         d 输出到后缀式",
    "9     # + * ( -  a b c d                )-e/f#          - 出栈，输出到后缀式",
    "10    # + * (    a b c d -              )-e/f#          ( 出栈，消去一对括号",
    "11    # + *      a b c d -              -e/f#           * 出栈，输出到后缀式",
    "12    # +        a b c d - *            -e/f#           + 出栈，输出到后缀式",
    "13    #          a b c d - * +          -e/f#           - 入运算符栈",
    "14    # -        a b c d - * +          e/f#            e 输出到后缀式",
    "15    # -        a b c d - * + e        /f#             / 入运算符栈",
    "16    # - /      a b c d - * + e        f#              f 输出到后缀式",
    "17    # - /      a b c d - * + e f      #               / 出栈，输出到后缀式",
    "18    # -        a b c d - * + e f /    #               - 出栈，输出到后缀式",
    "19    #          a b c d - * + e f / -  #               # 遇栈底 #，转换完成")
LETTERS_ENDING = "含字母，只转换，不求值"

# The textbook's own example (its '#' is the advanced calculator's '='),
# in both calculators: the stacks and what is still to be read.
TEXTBOOK_ONE_PASS = [
    ("#", "", "3*(7-2)="), ("#", "3", "*(7-2)="), ("# *", "3", "(7-2)="),
    ("# * (", "3", "7-2)="), ("# * (", "3 7", "-2)="), ("# * ( -", "3 7", "2)="),
    ("# * ( -", "3 7 2", ")="), ("# * (", "3 5", ")="), ("# *", "3 5", "="), ("#", "15", "="),
]

# (input, exit status, what follows the normal output)
BASIC_CASES = [
    # a malformed expression has the table of its conversion alone, and it
    # ends with the fault: where, and what stands there
    (b"(1+2", 1, "12+\n错误：括号不匹配\n\n" + CONVERSION + lines(
        "1     #                 (1+2      ( 入运算符栈",
        "2     # (               1+2       1 输出到后缀式",
        "3     # (       1       +2        + 入运算符栈",
        "4     # ( +     1       2         2 输出到后缀式",
        "5     # ( +     1 2               + 出栈，输出到后缀式",
        "6     # (       1 2 +             第 1 个字符 (：这个 (",
        "                                  直到算术式结束也没有与它对应的 )。",
        "      括号不匹配")),
    (b"1+2)*3#", 1, "12+\n错误：括号不匹配\n\n" + CONVERSION + lines(
        "1     #                 1+2)      1 输出到后缀式",
        "2     #         1       +2)       + 入运算符栈",
        "3     # +       1       2)        2 输出到后缀式",
        "4     # +       1 2     )         + 出栈，输出到后缀式",
        "5     #         1 2 +   )         第 4 个字符 )：这个 ) 前面没有与它对应的 (。",
        "      括号不匹配")),
    (b"1++2#", 1, "1\n错误：符号输入错误\n\n" + CONVERSION + lines(
        "1     #                 1++       1 输出到后缀式",
        "2     #         1       ++        + 入运算符栈",
        "3     # +       1       +         第 3 个字符",
        "                                  +：运算符“+”前面缺少运算数：这里应是一位数字",
        "                                  （0 至 9）或 (。",
        "      符号输入错误")),
    # characters that are not graphic stand as escapes
    (b"1+\x01#", 1, "1\n错误：符号输入错误\n\n" + CONVERSION + lines(
        "1     #                 1+\\x01    1 输出到后缀式",
        "2     #         1       +\\x01     + 入运算符栈",
        "3     # +       1       \\x01      第 3 个字符",
        "                                  \\x01：本计算器不认识“\\x01”：只能用数字 0 至",
        "                                  9、+ - * /、括号和结尾的 #。",
        "      符号输入错误")),
    (b"5+#", 1, "5\n错误：算术式不完整\n\n" + CONVERSION + lines(
        "1     #                 5+#       5 输出到后缀式",
        "2     #         5       +#        + 入运算符栈",
        "3     # +       5       #         第 3 个字符",
        "                                  #：“#”前面缺少运算数：这里应是一位数字（0 至",
        "                                  9）或 (。",
        "      算术式不完整")),
    (b"5+", 1, "5\n错误：算术式不完整\n\n" + CONVERSION + lines(
        "1     #                 5+        5 输出到后缀式",
        "2     #         5       +         + 入运算符栈",
        "3     # +       5                 输入结束：输入在算术式中间结束了：算术式要以",
        "                                  # 结尾。",
        "      算术式不完整")),
    (b"#", 1, "\n错误：算术式不完整\n\n" + CONVERSION + lines(
        "1     #                 #         第 1 个字符",
        "                                  #：“#”前面缺少运算数：这里应是一位数字（0 至",
        "                                  9）或 (。",
        "      算术式不完整")),
    (b"", 1, "\n错误：算术式不完整\n\n" + CONVERSION + lines(
        "1     #                           输入结束：输入在算术式中间结束了：算术式要以",
        "                                  # 结尾。",
        "      算术式不完整")),
    (b"1/0#", 1, "10/\n错误：除数不能为零\n\n" + CONVERSION + lines(
        "1     #                 1/0#      1 输出到后缀式",
        "2     #         1       /0#       / 入运算符栈",
        "3     # /       1       0#        0 输出到后缀式",
        "4     # /       1 0     #         / 出栈，输出到后缀式",
        "5     #         1 0 /   #         # 遇栈底 #，转换完成",
        "",
        "求值过程：",
        "步骤  运算数栈  后缀式中未读部分  主要操作",
        "      OPND",
        "1               1 0 /             1 入运算数栈",
        "2     1         0 /               0 入运算数栈",
        "3     1 0       /                 1/0：除数不能为零",
        "      除数不能为零")),
    # white space has no row, and a line break in the input is one mark;
    # the end of input ends the conversion as '#' does
    (b"1 +\n2", 0, "12+\n结果为：3\n\n" + CONVERSION + lines(
        "1     #                 1 +⏎2     1 输出到后缀式",
        "2     #         1       +⏎2       + 入运算符栈",
        "3     # +       1       2         2 输出到后缀式",
        "4     # +       1 2               + 出栈，输出到后缀式",
        "5     #         1 2 +             输入结束，转换完成",
        "",
        "求值过程：",
        "步骤  运算数栈  后缀式中未读部分  主要操作",
        "      OPND",
        "1               1 2 +             1 入运算数栈",
        "2     1         2 +               2 入运算数栈",
        "3     1 2       +                 运算 1+2=3",
        "4     3                           返回结果 3",
        "      结果为：3")),
]

# (input, what follows the prompt label), all in one session: each table
# starts afresh
ADVANCED_CASES = [
    (b"(1+2=", " 1.000000 2.000000 +" + adv.UNCLOSED + "\n" + ADVANCED_HEAD + lines(
        "1     #                   (1+2=     ( 入运算符栈",
        "2     # (                 1+2=      1 入运算数栈",
        "3     # (       1         +2=       + 入运算符栈",
        "4     # ( +     1         2=        2 入运算数栈",
        "5     # ( +     1 2       =         + 出栈，运算 1+2=3",
        "6     # (       3         =         第 1 个字符 (：这个 (",
        "                                    直到算术式结束也没有与它对应的 )。",
        "      没有 ) 与 ( 对应")),
    (b"1+2)=", " 1.000000 2.000000 +" + adv.UNMATCHED + "\n" + ADVANCED_HEAD + lines(
        "1     #                   1+2)      1 入运算数栈",
        "2     #         1         +2)       + 入运算符栈",
        "3     # +       1         2)        2 入运算数栈",
        "4     # +       1 2       )         + 出栈，运算 1+2=3",
        "5     #         3         )         第 4 个字符 )：这个 ) 前面没有与它对应的",
        "                                    (。",
        "      没有 ( 与 ) 对应")),
    (b"2^3=", " 2.000000" + adv.WRONG + "\n" + ADVANCED_HEAD + lines(
        "1     #                   2^        2 入运算数栈",
        "2     #         2         ^         第 2 个字符",
        "                                    ^：本计算器不认识“^”：只能用数、+ - *",
        "                                    /、括号和结尾的 =。",
        "      符号输入错误")),
    (b"5+=", " 5.000000" + adv.INCOMPLETE + "\n" + ADVANCED_HEAD + lines(
        "1     #                   5+=       5 入运算数栈",
        "2     #         5         +=        + 入运算符栈",
        "3     # +       5         =         第 3 个字符",
        "                                    =：“=”前面缺少运算数：这里应是一个数或 (。",
        "      算术式不完整")),
    (b"=", adv.INCOMPLETE + "\n" + ADVANCED_HEAD + lines(
        "1     #                   =         第 1 个字符",
        "                                    =：“=”前面缺少运算数：这里应是一个数或 (。",
        "      算术式不完整")),
    # numbers in their shortest form, a not-a-number without its sign; the
    # input as it was typed
    (b"0/0=", adv.result(" 0.000000 0.000000 /", "-nan") + "\n\n" + ADVANCED_HEAD + lines(
        "1     #                   0/0=      0 入运算数栈",
        "2     #         0         /0=       / 入运算符栈",
        "3     # /       0         0=        0 入运算数栈",
        "4     # /       0 0       =         / 出栈，运算 0/0=nan",
        "5     #         nan       =         返回结果 nan",
        "      结果为：nan")),
    (b"-2.5e300*4e8-1e308/0.5=", adv.result(
        " -" + str(int(2.5e300)) + ".000000 400000000.000000 * " + str(int(1e308)) +
        ".000000 0.500000 / -", "-inf") + "\n\n" + lines(
        "步骤  运算符栈  运算数栈 OPND    输入字符                主要操作",
        "      OPTR",
        "1     #                          -2.5e300*4e8-1e308/0.…  -2.5e+300 入运算数栈",
        "2     #         -2.5e+300        *4e8-1e308/0.5=         * 入运算符栈",
        "3     # *       -2.5e+300        4e8-1e308/0.5=          4e+08 入运算数栈",
        "4     # *       -2.5e+300 4e+08  -1e308/0.5=             * 出栈，运算",
        "                                                         -2.5e+300*4e+08=-inf",
        "5     #         -inf             -1e308/0.5=             - 入运算符栈",
        "6     # -       -inf             1e308/0.5=              1e+308 入运算数栈",
        "7     # -       -inf 1e+308      /0.5=                   / 入运算符栈",
        "8     # - /     -inf 1e+308      0.5=                    0.5 入运算数栈",
        "9     # - /     -inf 1e+308 0.5  =                       / 出栈，运算",
        "                                                         1e+308/0.5=inf",
        "10    # -       -inf inf         =                       - 出栈，运算",
        "                                                         -inf-inf=-inf",
        "11    #         -inf             =                       返回结果 -inf",
        "      结果为：-inf")),
]


def cells_of(text):
    """The cells of a text table's rows as its columns cut them: the
    headings (a heading's second line joined to its first), then each row
    of one line."""
    rows = text.rstrip("\n").split("\n")
    bounds = column_bounds(rows[0])
    cells = [[cut(row, start, end) for start, end in bounds] for row in rows]
    heading_lines = next(n for n, row in enumerate(rows[1:], 1) if row[:6].strip() != "")
    headings = tuple(" ".join(filter(None, parts)) for parts in zip(*cells[:heading_lines]))
    return [headings] + [tuple(row) for line, row in zip(rows, cells)
                         if line[:6].strip() != ""][1:]


def worked_cells():
    """The cells of the worked examples, from the text tables above: the
    conversion's, the evaluation's, the advanced calculator's."""
    text = WORKED_BASIC[WORKED_BASIC.index("步骤"):]
    conversion, evaluation = text.split("\n\n求值过程：\n")
    advanced = WORKED_ADVANCED[WORKED_ADVANCED.index("步骤"):]
    advanced = advanced[:advanced.index("\n\n")]
    return cells_of(conversion), cells_of(evaluation), cells_of(advanced)


def tsv(title, cells):
    """A table's rows, and the empty line that ends it."""
    return lines(*([title] if title else []), *("\t".join(row) for row in cells), "")


def markdown(title, cells, *notes):
    """Only '*' of these cells is Markdown's."""
    rows = ["| " + " | ".join(cell.replace("*", "\\*") for cell in row) + " |" for row in cells]
    rows.insert(1, "| " + " | ".join("---" for _ in cells[0]) + " |")
    return lines(*(["### " + title, ""] if title else []), *rows,
                 *(line for note in notes for line in ["", note]))


WORKED_BASIC_START = "642-3*+93/+\n结果为：15"
WORKED_ADVANCED_START = adv.result(
    " 6.000000 4.000000 2.000000 - 3.000000 * + 9.000000 3.000000 / +", "15.000000")


# The other method's tables: the textbook's one pass with '#' from the
# basic calculator, and the conversion and evaluation of real numbers from
# the advanced one; the transcript stays the calculator's.
TEXTBOOK_TWO_STACKS = lines(
    "步骤  运算符栈  运算数栈  输入字符  主要操作",
    "      OPTR      OPND",
    "1     #                   3*(7-2)#  3 入运算数栈",
    "2     #         3         *(7-2)#   * 入运算符栈",
    "3     # *       3         (7-2)#    ( 入运算符栈",
    "4     # * (     3         7-2)#     7 入运算数栈",
    "5     # * (     3 7       -2)#      - 入运算符栈",
    "6     # * ( -   3 7       2)#       2 入运算数栈",
    "7     # * ( -   3 7 2     )#        - 出栈，运算 7-2=5",
    "8     # * (     3 5       )#        ( 出栈，消去一对括号",
    "9     # *       3 5       #         * 出栈，运算 3*5=15",
    "10    #         15        #         返回结果 15")
REAL_CONVERSION = lines(
    "步骤  运算符栈  后缀式          输入字符       主要操作",
    "      OPTR",
    "1     #                         1.5*(2-0.25)=  1.5 输出到后缀式",
    "2     #         1.5             *(2-0.25)=     * 入运算符栈",
    "3     # *       1.5             (2-0.25)=      ( 入运算符栈",
    "4     # * (     1.5             2-0.25)=       2 输出到后缀式",
    "5     # * (     1.5 2           -0.25)=        - 入运算符栈",
    "6     # * ( -   1.5 2           0.25)=         0.25 输出到后缀式",
    "7     # * ( -   1.5 2 0.25      )=             - 出栈，输出到后缀式",
    "8     # * (     1.5 2 0.25 -    )=             ( 出栈，消去一对括号",
    "9     # *       1.5 2 0.25 -    =              * 出栈，输出到后缀式",
    "10    #         1.5 2 0.25 - *  =              = 遇栈底 #，转换完成")
REAL_EVALUATION = lines(
    "步骤  运算数栈    后缀式中未读部分  主要操作",
    "      OPND",
    "1                 1.5 2 0.25 - *    1.5 入运算数栈",
    "2     1.5         2 0.25 - *        2 入运算数栈",
    "3     1.5 2       0.25 - *          0.25 入运算数栈",
    "4     1.5 2 0.25  - *               运算 2-0.25=1.75",
    "5     1.5 1.75    *                 运算 1.5*1.75=2.625",
    "6     2.625                         返回结果 2.625")


def other_method_formats():
    """Standard output and standard error of each format, for each program,
    with the other method's tables."""
    basic_start = "372-*\n结果为：15"
    advanced_start = adv.result(" 1.500000 2.000000 0.250000 - *", "2.625000")
    one_pass = cells_of(TEXTBOOK_TWO_STACKS)
    conversion, evaluation = cells_of(REAL_CONVERSION), cells_of(REAL_EVALUATION)
    return {
        "text": ((basic_start + "\n\n" + TEXTBOOK_TWO_STACKS + "      结果为：15\n", ""),
                 (adv.session(advanced_start + "\n\n转换过程：\n" + REAL_CONVERSION +
                              "\n求值过程：\n" + REAL_EVALUATION + "      结果为：2.625\n"), "")),
        "tsv": ((tsv("", one_pass), basic_start),
                (tsv("转换过程：", conversion) + tsv("求值过程：", evaluation),
                 adv.session(advanced_start))),
        "markdown": (("```\n" + basic_start + "\n```\n\n" + markdown("", one_pass, "结果为：15"), ""),
                     ("```\n" + adv.BANNER + adv.PROMPT + advanced_start + "\n```\n\n" +
                      markdown("转换过程：", conversion) + "\n" +
                      markdown("求值过程：", evaluation, "结果为：2.625") + "\n```" + adv.PROMPT +
                      "\n```\n", "")),
    }


def worked_formats():
    """Standard output and standard error of each format, for each program."""
    conversion, evaluation, advanced = worked_cells()
    return {
        # the tables alone on standard output, the transcript on standard error
        "tsv": ((tsv("转换过程：", conversion) + tsv("求值过程：", evaluation), WORKED_BASIC_START),
                (tsv("", advanced), adv.session(WORKED_ADVANCED_START))),
        # one document: the transcript in fenced blocks, the tables between
        "markdown": (("```\n" + WORKED_BASIC_START + "\n```\n\n" +
                      markdown("转换过程：", conversion) + "\n" +
                      markdown("求值过程：", evaluation, "结果为：15"), ""),
                     ("```\n" + adv.BANNER + adv.PROMPT + WORKED_ADVANCED_START + "\n```\n\n" +
                      markdown("", advanced, "结果为：15") + "\n```" + adv.PROMPT + "\n```\n",
                      "")),
    }


# A report, and the row limit, in each format: (program, input, format,
# what standard output ends with)
ENDINGS = [
    (ADVANCED, b"2|3=\n", "text", lines(
        ADVANCED_HEAD.rstrip("\n"),
        "1     #                   2|        2 入运算数栈",
        "2     #         2         |         第 2 个字符",
        "                                    |：本计算器不认识“|”：只能用数、+ - *",
        "                                    /、括号和结尾的 =。",
        "      符号输入错误")),
    (ADVANCED, b"2|3=\n", "tsv", tsv("", [("步骤", "运算符栈 OPTR", "运算数栈 OPND", "输入字符", "主要操作"), ("1", "#", "", "2|", "2 入运算数栈"),
                                          ("2", "#", "2", "|",
                                           "第 2 个字符 |：本计算器不认识“|”：只能用数、+ - * /、括号和结尾的 =。")])),
    (ADVANCED, b"2|3=\n", "markdown", lines(
        "| 步骤 | 运算符栈 OPTR | 运算数栈 OPND | 输入字符 | 主要操作 |",
        "| --- | --- | --- | --- | --- |",
        "| 1 | # |  | 2\\| | 2 入运算数栈 |",
        "| 2 | # | 2 | \\| | 第 2 个字符 \\|：本计算器不认识“\\|”：只能用数、+ - \\* /、括号和结尾的 =。 |",
        "", "符号输入错误")),
    (BASIC, b"1/0#", "tsv", tsv("求值过程：", [("步骤", "运算数栈 OPND", "后缀式中未读部分", "主要操作"),
                                          ("1", "", "1 0 /", "1 入运算数栈"),
                                          ("2", "1", "0 /", "0 入运算数栈"),
                                          ("3", "1 0", "/", "1/0：除数不能为零")])),
    # past the limit, the count of the rows left out, then the last row; in
    # tsv a row for the steps left out, in Markdown a line between the rows
    # before them and a table of the last; the input 200 characters there
    (ADVANCED, b"1" + b"+1" * 600 + b"=\n", "text", lines(
        "1000  # +       333 1     +1+1+1+1+1+1+1+1+1+1+1+1…  + 出栈，运算 333+1=334",
        "      其余步骤从略：801",
        "1802  #         601       =                          返回结果 601",
        "      结果为：601")),
    (ADVANCED, b"1" + b"+1" * 600 + b"=\n", "tsv", lines(
        "1000\t# +\t333 1\t" + "+1" * 100 + "…\t+ 出栈，运算 333+1=334",
        "1001 至 1801\t\t\t\t其余步骤从略：801", "1802\t#\t601\t=\t返回结果 601", "")),
    (ADVANCED, b"1" + b"+1" * 600 + b"=\n", "markdown", lines(
        "| 1000 | # + | 333 1 | " + "+1" * 100 + "… | + 出栈，运算 333+1=334 |",
        "", "其余步骤从略：801", "",
        "| 步骤 | 运算符栈 OPTR | 运算数栈 OPND | 输入字符 | 主要操作 |",
        "| --- | --- | --- | --- | --- |",
        "| 1802 | # | 601 | = | 返回结果 601 |", "", "结果为：601")),
    (BASIC, b"1" + b"+1" * 600 + b"#", "markdown", lines(
        "| 1000 | 500 | " + "1 + " * 50 + "… | 1 入运算数栈 |",
        "", "其余步骤从略：201", "",
        "| 步骤 | 运算数栈 OPND | 后缀式中未读部分 | 主要操作 |",
        "| --- | --- | --- | --- |",
        "| 1202 | 601 |  | 返回结果 601 |", "", "结果为：601")),
]

LONG = b"1.5+(2.25*(3-(4/(5+(6*(7-(8+(9-10.125)))))))) - -3e2=\n"
NESTED = b"1+(2*(3-(4/(5+(6*(7-8))))))=\n"
DEEP_BASIC = b"1*(2+(3*(4+(5*(6+(7*(8+(9*(1+(2*(3+(4*(5+6)))))))))))))#"


def tsv_tables(output):
    """The tables in tab-separated output, each as its rows of cells from
    its headings on, as a spreadsheet reads them: a table is a title of one
    cell (or none), its headings, rows of as many cells as the headings,
    and an empty row; there is nothing else."""
    tables, table, titled = [], None, False
    for row in csv.reader(io.StringIO(output), dialect="excel-tab"):
        if table is None and not titled and len(row) == 1 and row[0] != "步骤":
            titled = True
        elif table is None:
            assert row and row[0] == "步骤", f"not a table's headings: {row}"
            table, titled = [row], False
        elif row:
            assert len(row) == len(table[0]), f"not a row of {len(table[0])} cells: {row}"
            table.append(row)
        else:
            tables.append(table)
            table = None
    assert table is None and not titled, "a table without the empty line that ends it"
    return tables


class _Blocks(html.parser.HTMLParser):
    """The top blocks of an HTML document: a table as its rows of cells'
    texts, another block as its text. Markup inside a block stays in its
    text as its tag, so that a stray emphasis shows."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.blocks, self.block, self.cell = [], None, None

    def handle_starttag(self, tag, attrs):
        if self.block is None:
            self.block = [tag, [] if tag == "table" else ""]
        elif self.block[0] == "table":
            if tag == "tr":
                self.block[1].append([])
            elif tag in ("td", "th"):
                self.cell = ""
        elif not (self.block[0] == "pre" and tag == "code"):
            self.block[1] += f"<{tag}>"

    def handle_endtag(self, tag):
        if self.block is not None and tag == self.block[0]:
            self.blocks.append(tuple(self.block))
            self.block = None
        elif tag in ("td", "th"):
            self.block[1][-1].append(self.cell)
            self.cell = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data
        elif self.block is not None and self.block[0] != "table":
            self.block[1] += data
        else:
            assert not data.strip(), data


def markdown_blocks(document):
    """The blocks of a Markdown document as cmark-gfm (Debian's cmark-gfm,
    which tests/deps.sh installs) renders it with its tables: (tag, text),
    or ("table", its rows)."""
    rendered = subprocess.run(["cmark-gfm", "--extension", "table"], input=document.encode(),
                              capture_output=True, check=True, timeout=60).stdout.decode()
    blocks = _Blocks()
    blocks.feed(rendered)
    blocks.close()
    return blocks.blocks


def text_tables(output):
    """The tables in text output, each as lines from its headings to its
    last note."""
    return [block.split("\n") for block in
            re.findall(r"^步骤  .*?(?=\n\n|\n?\Z)", output, re.M | re.S)]


def column_bounds(headings):
    """Where each column starts and ends, in display columns: from the first
    line of the headings (each heading starts on it, whole or not)."""
    starts = [display_width(headings[:m.start()], False)
              for m in re.finditer(r"\S+(?: \S+)*", headings)]
    return list(zip(starts, starts[1:] + [10**6]))


def cut(line, start, end):
    """The text of a line between two display columns."""
    text, column = "", 0
    for c in line:
        if start <= column < end:
            text += c
        column += display_width(c, False)
    return text.strip()


def rejoined(parts, cell):
    """Whether the parts of a wrapped cell make it up, each following the
    one before or a space after it."""
    at = 0
    for part in parts:
        if cell.startswith(part, at):
            at += len(part)
        elif cell.startswith(" " + part, at):
            at += 1 + len(part)
        else:
            return False
    return at == len(cell)


def display_width(text, gbk):
    """Columns at a terminal: in a GBK console every double-byte character
    takes two; at a UTF-8 terminal the wide East Asian ones do."""
    if gbk:
        return sum(2 if ord(c) > 0x7F else 1 for c in text)
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in text)


class Steps(unittest.TestCase):
    def test_worked_example(self):
        self.assertEqual(run(BASIC, b"6+(4-2)*3+9/3#"), (WORKED_BASIC.encode(), 0))
        self.assertEqual(run(ADVANCED, b"6+(4-2)*3+9/3=\n"), (WORKED_ADVANCED.encode(), 0))

    def test_worked_example_in_gbk(self):
        self.assertEqual(run(BASIC, b"6+(4-2)*3+9/3#", transcript.GBK_LOCALE),
                         (transcript.to_gbk(WORKED_BASIC), 0))
        self.assertEqual(run(ADVANCED, b"6+(4-2)*3+9/3=\n", transcript.GBK_LOCALE),
                         (transcript.to_gbk(WORKED_ADVANCED), 0))

    def test_basic_ends(self):
        for stdin, status, tables in BASIC_CASES:
            with self.subTest(stdin=stdin):
                self.assertEqual(run(BASIC, stdin), (tables.encode(), status))

    def test_advanced_ends(self):
        stdin = b"".join(expression + b"\n" for expression, _ in ADVANCED_CASES)
        want = adv.session(*(answer for _, answer in ADVANCED_CASES))
        self.assertEqual(run(ADVANCED, stdin), (want.encode(), 0))

    def test_textbooks_example(self):
        """The textbook's ten rows, the same in both calculators: the one
        pass, and the conversion of the basic calculator with its postfix
        form in place of the operands."""
        out = run(ADVANCED, b"3*(7-2)=\n", steps="--steps=tsv")[0].decode()
        [table] = tsv_tables(out)
        self.assertEqual([tuple(row[1:4]) for row in table[1:]], TEXTBOOK_ONE_PASS)
        self.assertEqual(table[-1][4], "返回结果 15")
        out = run(BASIC, b"3*(7-2)#", steps="--steps=tsv")[0].decode()
        conversion, evaluation = tsv_tables(out)
        self.assertEqual([(row[1], row[3].replace("#", "=")) for row in conversion[1:]],
                         [(ops, rest) for ops, _, rest in TEXTBOOK_ONE_PASS])
        self.assertEqual(conversion[-1][4], "# 遇栈底 #，转换完成")
        self.assertEqual(evaluation[-1][1:], ["15", "", "返回结果 15"])

    def test_second_example_in_each_format(self):
        """2+3*(4-1)/2 byte for byte in text, tsv and Markdown, both
        calculators; the tables of tsv and Markdown hold the text's cells."""
        advanced = cells_of(SECOND_ADVANCED[:SECOND_ADVANCED.rindex("      结果为")])
        conversion = cells_of(SECOND_CONVERSION)
        evaluation = cells_of(SECOND_EVALUATION[:SECOND_EVALUATION.rindex("      结果为")])
        want = {
            "text": (adv.session(adv.result(
                         " 2.000000 3.000000 4.000000 1.000000 - * 2.000000 / +", "6.500000") +
                         "\n\n" + SECOND_ADVANCED),
                     "2341-*2/+\n结果为：6\n\n转换过程：\n" + SECOND_CONVERSION +
                     "\n求值过程：\n" + SECOND_EVALUATION),
            "tsv": (tsv("", advanced), tsv("转换过程：", conversion) + tsv("求值过程：", evaluation)),
            "markdown": ("```\n" + adv.BANNER + adv.PROMPT + adv.result(
                             " 2.000000 3.000000 4.000000 1.000000 - * 2.000000 / +", "6.500000") +
                         "\n```\n\n" + markdown("", advanced, "结果为：6.5") + "\n```" +
                         adv.PROMPT + "\n```\n",
                         "```\n2341-*2/+\n结果为：6\n```\n\n" + markdown("转换过程：", conversion) +
                         "\n" + markdown("求值过程：", evaluation, "结果为：6")),
        }
        for steps, (advanced_out, basic_out) in want.items():
            with self.subTest(steps=steps):
                self.assertEqual(run(ADVANCED, b"2+3*(4-1)/2=\n", steps="--steps=" + steps),
                                 (advanced_out.encode(), 0))
                self.assertEqual(run(BASIC, b"2+3*(4-1)/2#", steps="--steps=" + steps),
                                 (basic_out.encode(), 0))

    def test_letters_in_each_format(self):
        """a+b*(c-d)-e/f with --letters: text byte for byte; tsv as a
        spreadsheet reads it, and Markdown as cmark-gfm renders it, hold
        the text's cells; only the conversion's table."""
        def run_letters(stdin, steps):
            done = subprocess.run(transcript.WRAPPER + [BASIC, steps, "--letters"], input=stdin,
                                  capture_output=True, env=transcript.environment(), timeout=120)
            return done.stdout.decode(), done.stderr.decode(), done.returncode

        stdin = b"a+b*(c-d)-e/f#"
        cells = cells_of(LETTERS_CONVERSION)
        self.assertEqual(run_letters(stdin, "--steps"),
                         (LETTERS_START + "\n\n转换过程：\n" + LETTERS_CONVERSION + "      " +
                          LETTERS_ENDING + "\n", "", 0))
        out, err, status = run_letters(stdin, "--steps=tsv")
        self.assertEqual((err, status), (LETTERS_START, 0))
        rows = list(csv.reader(io.StringIO(out), delimiter="\t"))
        self.assertEqual(rows, [["转换过程："]] + [list(row) for row in cells] + [[]])
        out, err, status = run_letters(stdin, "--steps=markdown")
        self.assertEqual((err, status), ("", 0))
        blocks = markdown_blocks(out)
        self.assertEqual(blocks, [("pre", LETTERS_START + "\n"), ("h3", "转换过程："),
                                  ("table", [list(row) for row in cells]),
                                  ("p", LETTERS_ENDING)])
        # a fault says what may stand there: a letter too
        self.assertEqual(run_letters(b"a+#", "--steps")[0],
                         "a\n错误：算术式不完整\n\n" + CONVERSION + lines(
            "1     #                 a+#       a 输出到后缀式",
            "2     #         a       +#        + 入运算符栈",
            "3     # +       a       #         第 3 个字符",
            "                                  #：“#”前面缺少运算数：这里应是一位数字（0 至",
            "                                  9）、一个字母或 (。",
            "      算术式不完整"))
        # digits alone have both tables as ever, in every format
        for steps in ["--steps", "--steps=tsv", "--steps=markdown"]:
            with self.subTest(steps=steps):
                out, err, status = run_both(BASIC, b"6+(4-2)*3+9/3#", steps)
                self.assertEqual(run_letters(b"6+(4-2)*3+9/3#", steps),
                                 (out.decode(), err.decode(), status))

    def test_end_of_input_inside_an_expression(self):
        want = adv.unfinished(" 1.000000 2.000000") + "\n" + ADVANCED_HEAD + lines(
            "1     #                   1 + 2     1 入运算数栈",
            "2     #         1         + 2       + 入运算符栈",
            "3     # +       1         2         2 入运算数栈",
            "4     # +       1 2                 输入结束：输入在算术式中间结束了：算术式要",
            "                                    以 = 结尾。",
            "      算术式不完整")
        self.assertEqual(run(ADVANCED, b"1 + 2"), (want.encode(), 1))

    def test_at_a_terminal_a_dropped_expression_has_no_table(self):
        term = Terminal(ADVANCED, shell='exec "$1" --steps')
        self.addCleanup(term.close)
        term.wait_for(LABEL)
        term.wait_for_line_editor()
        term.type(b"5*(\r")
        term.wait_for(b" 5.000000")
        term.wait_for_line_editor()
        term.type(b"3+4")
        term.wait_for(b"3+4")
        term.type(b"\x03")  # Ctrl-C
        term.wait_for(LABEL)
        term.wait_for_line_editor()
        term.type(b"2*21=\r")
        term.wait_for("运算结果为：42.000000\r\n\r\n".encode())
        term.wait_for(lines("步骤  运算符栈  运算数栈  输入字符  主要操作",
                            "      OPTR      OPND",
                            "1     #                   2*21=     2 入运算数栈",
                            "2     #         2         *21=      * 入运算符栈",
                            "3     # *       2         21=       21 入运算数栈",
                            "4     # *       2 21      =         * 出栈，运算 2*21=42",
                            "5     #         42        =         返回结果 42",
                            "      结果为：42").replace("\n", "\r\n").encode())
        term.wait_for(LABEL)
        term.wait_for_line_editor()
        term.type(b"\x04")  # Ctrl-D
        self.assertEqual(term.process.wait(timeout=10), 0)
        self.assertNotIn(b"1     5", term.screen[term.screen.index(b"3+4"):])

    def test_columns_line_up_by_display_width(self):
        # deep enough that both stacks outgrow their columns
        deep = b"1*(2+(3*(4+(5*(6+(7*(8+(9*(10+(11*(12+(13*(14+15" + b")" * 13
        for locale, gbk in [(transcript.UTF8_LOCALE, False), (transcript.GBK_LOCALE, True)]:
            for program, stdin in [(ADVANCED, deep + b"=\n"),
                                   (BASIC, b"1*(2+(3*(4+(5*(6+(7*(8+(9*(1+(2*(3+(4*(5+6)))))))))))))#")]:
                with self.subTest(program=program, locale=locale):
                    out, _ = run(program, stdin, locale)
                    text = out.decode("gbk" if gbk else "utf-8")
                    tables = re.findall(r"^步骤.*?(?=\n\n|\n?\Z)", text, re.M | re.S)
                    self.assertTrue(tables)
                    for table in tables:
                        self.check_columns(table.split("\n"), gbk)
                    self.assertIn("…", text)

    def check_columns(self, rows, gbk):
        """Every run of text starts where a heading does, each row fits in
        79 columns, and a shortened cell keeps whole entries: a list its
        last ones behind the ellipsis (a stack its bottom one before it), a
        text its first ones before it."""
        def runs(row):
            # (display column, text) of each run separated by two spaces
            found, column = [], 0
            for part in re.split(r"(  +)", row):
                if part and not part.startswith("  "):
                    found.append((column, part))
                column += display_width(part, gbk)
            return found
        starts = [column for column, _ in runs(rows[0])]
        for row in rows[1:]:
            with self.subTest(row=row):
                self.assertLessEqual(display_width(row, gbk), 79)
                for column, part in runs(row):
                    self.assertIn(column, starts)
                    if "…" in part:
                        self.assertRegex(part, r"^(\S+ )?… |…$")

    def test_long_input_keeps_the_first_rows(self):
        out, status = run(ADVANCED, b"1" + b"+1" * 600 + b"=\n")
        rows = out.decode().split("步骤  运算符栈")[1].split("\n")[2:]
        self.assertEqual(status, 0)
        self.assertEqual(rows[999].split()[:4], ["1000", "#", "+", "333"])
        self.assertEqual(rows[1000], "      其余步骤从略：801")
        self.assertEqual(rows[1001].split(), ["1802", "#", "601", "=", "返回结果", "601"])
        self.assertEqual(rows[1002:1004], ["      结果为：601", ""])

    def test_each_format_of_the_worked_example(self):
        """Each format byte for byte, standard output and standard error."""
        for steps, (basic, advanced) in worked_formats().items():
            with self.subTest(steps=steps):
                self.assertEqual(run_both(BASIC, b"6+(4-2)*3+9/3#", "--steps=" + steps),
                                 (basic[0].encode(), basic[1].encode(), 0))
                self.assertEqual(run_both(ADVANCED, b"6+(4-2)*3+9/3=\n", "--steps=" + steps),
                                 (advanced[0].encode(), advanced[1].encode(), 0))

    def test_each_format_of_the_other_method(self):
        """Each format byte for byte with --method: the basic calculator's
        one pass is the textbook's ten rows, the advanced calculator's
        conversion and evaluation are of real numbers."""
        for steps, (basic, advanced) in other_method_formats().items():
            with self.subTest(steps=steps):
                self.assertEqual(run_both(BASIC, b"3*(7-2)#", ["--method=two-stacks",
                                                               "--steps=" + steps]),
                                 (basic[0].encode(), basic[1].encode(), 0))
                self.assertEqual(run_both(ADVANCED, b"1.5*(2-0.25)=\n",
                                          ["--steps=" + steps, "--method=postfix"]),
                                 (advanced[0].encode(), advanced[1].encode(), 0))
        # a calculator's own method is its tables as ever
        self.assertEqual(run_both(BASIC, b"3*(7-2)#", "--method=postfix"),
                         run_both(BASIC, b"3*(7-2)#", "--steps"))
        self.assertEqual(run_both(ADVANCED, b"3*(7-2)=\n", "--method=two-stacks"),
                         run_both(ADVANCED, b"3*(7-2)=\n", "--steps"))

    def test_tsv_in_gbk(self):
        basic, advanced = worked_formats()["tsv"]
        self.assertEqual(run_both(BASIC, b"6+(4-2)*3+9/3#", "--steps=tsv", transcript.GBK_LOCALE),
                         (transcript.to_gbk(basic[0]), transcript.to_gbk(basic[1]), 0))
        self.assertEqual(run_both(ADVANCED, b"6+(4-2)*3+9/3=\n", "--steps=tsv",
                                  transcript.GBK_LOCALE),
                         (transcript.to_gbk(advanced[0]), transcript.to_gbk(advanced[1]), 0))

    def test_tsv_keeps_the_transcript_on_standard_error(self):
        """Standard error is the output without --steps; a read fault's
        message follows it there."""
        for program, stdin in [(BASIC, b"1+"), (ADVANCED, b"1+2=\n3*(\n")]:
            with self.subTest(program=program):
                out, err, status = run_both(program, stdin, "--steps=tsv")
                # the diagnostics with it, as both on one stream
                self.assertEqual((err, status),
                                 transcript.run(program, stdin, stderr=subprocess.STDOUT))
                self.assertTrue(out.startswith("转换过程：\n步骤\t".encode()
                                               if program == BASIC else "步骤\t".encode()))

    def test_markdown_has_no_markup_outside_the_fences(self):
        """Outside the fenced blocks every line is a table's, a heading or
        an ending, and the transcript is whole inside them."""
        stdin = b"23*4*5=\n1_2=\n"
        out = run(ADVANCED, stdin, steps="--steps=markdown")[0].decode()
        inside, outside, fenced = [], [], False
        for line in out.split("\n")[:-1]:
            if line == "```":
                fenced = not fenced
            else:
                (inside if fenced else outside).append(line)
        self.assertFalse(fenced)
        self.assertEqual("\n".join(inside),
                         transcript.run(ADVANCED, stdin)[0].decode().rstrip("\n"))
        for line in outside:
            self.assertTrue(line == "" or line.startswith("| ") or line in
                            ("结果为：460", "符号输入错误"), line)
            self.assertNotRegex(line.replace("\\*", "").replace("\\_", ""), r"[*_]")

    def test_markdown_as_rendered(self):
        """As cmark-gfm renders it: the tables hold the cells of the tsv's,
        the rows left out and the ending are said outside them, and the
        code blocks put together are the transcript byte for byte."""
        long = b"1" + b"+1" * 600
        cases = [  # (program, input, the blocks, the words outside tables and code)
            (BASIC, b"6+(4-2)*3+9/3#", "pre h3 table h3 table p",
             ["转换过程：", "求值过程：", "结果为：15"]),
            (BASIC, b"(1+2", "pre h3 table p", ["转换过程：", "括号不匹配"]),
            (BASIC, long + b"#", "pre h3 table p table h3 table p table p",
             ["转换过程：", "其余步骤从略：801", "求值过程：", "其余步骤从略：201", "结果为：601"]),
            (ADVANCED, b"23*4*5=\n1_2=\n2|\"=\n", "pre table p pre table p pre table p pre",
             ["结果为：460", "符号输入错误", "符号输入错误"]),
            (ADVANCED, long + b"=\n", "pre table p table p pre", ["其余步骤从略：801", "结果为：601"]),
        ]
        for program, stdin, kinds, words in cases:
            with self.subTest(stdin=stdin[:20]):
                blocks = markdown_blocks(run(program, stdin, steps="--steps=markdown")[0].decode())
                self.assertEqual(" ".join(tag for tag, _ in blocks), kinds)
                self.assertEqual([text for tag, text in blocks if tag in ("h3", "p")], words)
                want = []
                for table in tsv_tables(run(program, stdin, steps="--steps=tsv")[0].decode()):
                    at = next((i for i, row in enumerate(table) if " 至 " in row[0]), None)
                    want += [table] if at is None else [table[:at], table[:1] + table[at + 1:]]
                self.assertEqual([rows for tag, rows in blocks if tag == "table"], want)
                shown = transcript.run(program, stdin)[0].decode()
                self.assertEqual("".join(text for tag, text in blocks if tag == "pre"),
                                 shown if shown.endswith("\n") else shown + "\n")

    def test_tsv_is_its_tables_alone(self):
        """Each row of a table as many cells as its headings (tsv_tables),
        the steps left out a row of their own; the result is the last
        row's, the transcript's line under the table is not there."""
        for program, stdin, last in [(BASIC, b"6+(4-2)*3+9/3#", "返回结果 15"),
                                     (BASIC, b"(1+2", "第 1 个字符 (：这个 ( 直到算术式结束也没有与它对应的 )。"),
                                     (ADVANCED, b"2*3=\n1/0=\n", "返回结果 inf")]:
            with self.subTest(stdin=stdin):
                out = run(program, stdin, steps="--steps=tsv")[0].decode()
                self.assertEqual(tsv_tables(out)[-1][-1][-1], last)
                self.assertNotIn("结果为", out)
                self.assertTrue(out.endswith("\n\n"))
        [table] = tsv_tables(run(ADVANCED, b"1" + b"+1" * 600 + b"=\n", steps="--steps=tsv")[0]
                             .decode())
        self.assertEqual([row[0] for row in table[999:]], ["999", "1000", "1001 至 1801", "1802"])
        self.assertEqual(table[1001], ["1001 至 1801", "", "", "", "其余步骤从略：801"])

    def test_the_input_column_is_cut_at_200_characters_in_tsv_and_markdown(self):
        """Text tables cut it after 24, for the terminal's sake."""
        expression = "1+" * 150 + "1="
        out = run(ADVANCED, expression.encode() + b"\n", steps="--steps=tsv")[0].decode()
        [table] = tsv_tables(out)
        self.assertEqual([row[3] for row in table[1:3]],
                         [expression[:200] + "…", expression[1:201] + "…"])
        self.assertIn(expression[-200:], [row[3] for row in table])
        out = run(ADVANCED, expression.encode() + b"\n", steps="--steps=markdown")[0].decode()
        self.assertIn("| 1 | # |  | " + expression[:200] + "… | 1 入运算数栈 |\n", out)
        out = run(ADVANCED, expression.encode() + b"\n")[0].decode()
        self.assertIn(" " + expression[:24] + "…  1 入运算数栈\n", out)

    def test_reports_and_the_row_limit_in_each_format(self):
        for program, stdin, steps, ending in ENDINGS:
            with self.subTest(stdin=stdin[:20], steps=steps):
                out, _ = run(program, stdin, steps="--steps=" + steps)
                out = out.decode()
                self.assertTrue(ending in out, out[-len(ending) - 200:])

    def test_tsv_read_back_gives_the_cells_of_the_text(self):
        # a quote is a cell of its own, as a spreadsheet reads it
        for program, stdin in [(BASIC, b"6+(4-2)*3+9/3#"),
                               (ADVANCED, b"6+(4-2)*3+9/3=\n1+\"=\n")]:
            with self.subTest(program=program):
                read_back = tsv_tables(run(program, stdin, steps="--steps=tsv")[0].decode())
                shown = text_tables(run(program, stdin)[0].decode())
                self.assertEqual(len(read_back), len(shown))
                for cells, table in zip(read_back, shown):
                    self.assertEqual(cells[0], list(cells_of("\n".join(table))[0]))
                    # a row's lines: the first, and the parts of its last cell
                    # (a fault's sentence wraps); the line under the table
                    # (how it ended) is the transcript's, not a row
                    bounds = column_bounds(table[0])
                    rows = []
                    for line in table[1:]:
                        if rows and line.strip() and cut(line, 0, bounds[-1][0]) == "":
                            rows[-1][1].append(cut(line, *bounds[-1]))
                        elif cut(line, *bounds[0]) != "":
                            rows.append((line, [cut(line, *bounds[-1])]))
                    self.assertEqual(len(rows), len(cells) - 1)
                    for row, (line, parts) in zip(cells[1:], rows):
                        self.assertEqual(row[:-1], [cut(line, start, end)
                                                    for start, end in bounds[:-1]])
                        self.assertTrue(rejoined(parts, row[-1]), (parts, row[-1]))

    def test_tsv_and_markdown_keep_every_entry(self):
        # (the input column alone is cut, at its end)
        out = run(BASIC, DEEP_BASIC, steps="--steps=tsv")[0].decode()
        self.assertNotIn("\t… ", out)
        conversion, evaluation = tsv_tables(out)
        self.assertEqual(max(len(row[1].split()) for row in conversion[1:]), 28)
        self.assertEqual(len(conversion[-1][2].split()), 29)
        self.assertEqual(max(len(row[1].split()) for row in evaluation[1:]), 15)
        out = run(ADVANCED, LONG, steps="--steps=markdown")[0].decode()
        self.assertNotIn("| … ", out)
        self.assertIn("| # + ( \\* ( - ( / ( + ( \\* ( - ( + ( - | "
                      "1.5 2.25 3 4 5 6 7 8 9 10.125 | ", out)

    def test_tables_fit_the_terminal(self):
        """No line of a table is wider than the terminal, and every cell is
        there once its lines are put together; a stack keeps its bottom and
        its top."""
        for program, stdin in [(ADVANCED, LONG), (BASIC, DEEP_BASIC), (ADVANCED, NESTED)]:
            cells = tsv_tables(run(program, stdin, steps="--steps=tsv")[0].decode())
            for columns in [40, 80, 200]:
                with self.subTest(program=program, columns=columns):
                    out, status = run_at_terminal(program, stdin, columns)
                    self.assertEqual(status, 0)
                    tables = text_tables(out.decode())
                    self.assertEqual(len(tables), len(cells))
                    for table, want in zip(tables, cells):
                        for line in table:
                            self.assertLess(display_width(line, False), columns, line)
                        self.check_wrapped(table, want)

    def test_a_narrow_stack_keeps_its_bottom(self):
        """At 40 columns a deep operator stack shows its '#' (where the
        stack ends), the ellipsis and its top."""
        [cells] = tsv_tables(run(ADVANCED, NESTED, steps="--steps=tsv")[0].decode())
        [table] = text_tables(run_at_terminal(ADVANCED, NESTED, 40)[0].decode())
        bounds = column_bounds(table[0])
        shown = {cut(line, *bounds[0]): cut(line, *bounds[1]) for line in table}
        for row in cells[14:33]:
            with self.subTest(step=row[0]):
                self.assertEqual(shown[row[0]], "# … " + row[1].split()[-1])

    def test_columns_that_cut_no_stack_are_laid_out_as_ever(self):
        # the input cut, the words wrapped, the stacks whole
        out = run_at_terminal(ADVANCED, b"6+(4-2)*3+9/3=\n", 50)[0].decode()
        self.assertEqual(text_tables(out), [WORKED_ADVANCED_AT_50.rstrip("\n").split("\n")])

    def test_below_the_narrowest_table_one_cell_a_line(self):
        """Too narrow for the columns side by side (five columns of Chinese
        headings take 18): each row is its cells, one a line after its
        heading, and still no line is wider than the terminal."""
        for program, stdin in [(ADVANCED, LONG), (BASIC, DEEP_BASIC)]:
            tables = tsv_tables(run(program, stdin, steps="--steps=tsv")[0].decode())
            for columns in [8, 12, 18]:
                with self.subTest(program=program, columns=columns):
                    out, status = run_at_terminal(program, stdin, columns)
                    self.assertEqual(status, 0)
                    out = out.decode()
                    shown = out[out.index("\n步骤 "):].split("\n请正确")[0]
                    for line in shown.split("\n"):
                        self.assertLess(display_width(line, False), columns, line)
                    narrow = [t for t in tables if 2 * len(t[0]) + 2 * (len(t[0]) - 1) >= columns]
                    rows = [row for t in narrow for row in t[1:] if row[0]]
                    self.assertEqual(out.count("\n步骤 "), len(rows))
                    if columns == 18:  # wide enough for each heading and a short cell
                        for t in narrow:
                            for row in t[1:]:
                                if row[0]:
                                    second = f"{t[0][1]} {row[1]}".strip()
                                    if display_width(second, False) >= columns:
                                        second = t[0][1]  # a long stack goes on below
                                    self.assertIn(f"\n{t[0][0]} {row[0]}\n{second}", out)

    def check_wrapped(self, table, cells):
        """`table`, the lines of a text table, holds `cells`: the lines of a
        row start with its step number, and each cell is cut into them; a
        list cut short shows its last entries behind the ellipsis, a stack
        of more than two its bottom entry before it; what is still to be
        read shows its start, cut short where it must. The line under the
        table says the result."""
        head = 3 if len(cells[0]) == 5 else 2
        stacks = {column for column, heading in enumerate(cells[0])
                  if heading in ("运算符栈 OPTR", "运算数栈 OPND")}
        lists = stacks | {column for column, heading in enumerate(cells[0]) if heading == "后缀式"}
        bounds = column_bounds(table[0])
        body = table[:-1] if re.match(r" {6}结果为：", table[-1]) else table
        rows = [[]]  # the lines of the headings, then of each row
        for line in body:
            if rows[-1] and cut(line, *bounds[0]) != "":
                rows.append([])
            rows[-1].append(line)
        self.assertEqual(len(rows), len(cells))
        for row_lines, want in zip(rows, cells):
            for column, ((start, end), cell) in enumerate(zip(bounds, want)):
                parts = [cut(line, start, end) for line in row_lines]
                parts = [part for part in parts if part]
                with self.subTest(cell=cell):
                    if column in lists and "…" in "".join(parts):
                        entries = cell.split(" ")
                        bottom = entries[:1] if column in stacks and len(entries) > 2 else []
                        self.assertTrue(any(rejoined(parts, " ".join(bottom + ["…"] + entries[k:]))
                                            for k in range(len(bottom) + 1, len(entries))),
                                        parts)
                    elif column == head and len(parts) == 1 and parts[0].endswith("…"):
                        self.assertTrue(cell.startswith(parts[0][:-1]), (parts, cell))
                    else:
                        self.assertTrue(rejoined(parts, cell), parts)

    def test_each_table_takes_the_width_of_the_window_as_it_is(self):
        term = Terminal(ADVANCED, shell='unset COLUMNS; exec "$1" --steps')
        self.addCleanup(term.close)
        for columns in [40, 200, 60]:
            term.wait_for(LABEL)
            term.wait_for_line_editor()
            fcntl.ioctl(term.slave, termios.TIOCSWINSZ, struct.pack("HHHH", 24, columns, 0, 0))
            term.type(LONG.replace(b"\n", b"\r"))
            term.wait_for("结果为：306.6847826086956\r\n".encode())
            shown = term.screen[:term.seen].decode()
            table = shown[shown.rindex("步骤"):].split("\r\n")
            self.assertEqual(max(display_width(line, False) for line in table), {
                40: 39, 200: 155, 60: 59}[columns])
        term.wait_for(LABEL)
        term.wait_for_line_editor()  # a Ctrl-D typed before would be the terminal's
        term.type(b"\x04")  # Ctrl-D
        self.assertEqual(term.process.wait(timeout=10), 0)

    def test_the_width_comes_from_columns_then_the_window(self):
        # a pipe keeps 79 columns whatever COLUMNS says
        done = subprocess.run(transcript.WRAPPER + [ADVANCED, "--steps"], input=LONG,
                              capture_output=True, timeout=120,
                              env=dict(transcript.environment(), COLUMNS="40"))
        self.assertEqual((done.stdout, done.returncode), run(ADVANCED, LONG))
        at_60 = run_at_terminal(ADVANCED, LONG, 60)
        self.assertNotEqual(at_60, run_at_terminal(ADVANCED, LONG, 100))
        for window, variables in [(100, {"COLUMNS": "60"}), (60, {"COLUMNS": "x"}),
                                  (60, {"COLUMNS": ""}), (60, {"COLUMNS": "-3"})]:
            with self.subTest(window=window, variables=variables):
                self.assertEqual(run_at_terminal(ADVANCED, LONG, window, env=variables), at_60)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
