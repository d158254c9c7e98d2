"""--steps: the tables of both stacks after the normal output, byte for
byte, in both programs; their columns by display width.

  steps.py BASIC ADVANCED
"""

import re
import sys
import unicodedata
import unittest

import advanced_transcripts as adv
import transcript
from advanced_terminal import LABEL, Terminal

BASIC, ADVANCED = sys.argv[1:3] if __name__ == "__main__" else (None, None)

CONVERSION = "转换过程：\n步骤  读入  出栈  运算符栈  后缀式\n"
EVALUATION = "求值过程：\n步骤  读入  运算  运算数栈\n"
ADVANCED_HEAD = "步骤  读入  出栈运算  运算符栈  运算数栈\n"


def lines(*rows):
    return "".join(row + "\n" for row in rows)


def run(program, stdin, locale=transcript.UTF8_LOCALE):
    return transcript.run(program, stdin, locale=locale, args=["--steps"])


WORKED_BASIC = ("642-3*+93/+\n结果为：15\n\n" + lines(
    "转换过程：",
    "步骤  读入  出栈  运算符栈  后缀式",
    "1     6           #         6",
    "2     +           # +       6",
    "3     (           # + (     6",
    "4     4           # + (     6 4",
    "5     -           # + ( -   6 4",
    "6     2           # + ( -   6 4 2",
    "7     )     -     # +       6 4 2 -",
    "8     *           # + *     6 4 2 -",
    "9     3           # + *     6 4 2 - 3",
    "10    +     * +   # +       6 4 2 - 3 * +",
    "11    9           # +       6 4 2 - 3 * + 9",
    "12    /           # + /     6 4 2 - 3 * + 9",
    "13    3           # + /     6 4 2 - 3 * + 9 3",
    "14    #     / +   #         6 4 2 - 3 * + 9 3 / +",
    "",
    "求值过程：",
    "步骤  读入  运算     运算数栈",
    "1     6              6",
    "2     4              6 4",
    "3     2              6 4 2",
    "4     -     4-2=2    6 2",
    "5     3              6 2 3",
    "6     *     2*3=6    6 6",
    "7     +     6+6=12   12",
    "8     9              12 9",
    "9     3              12 9 3",
    "10    /     9/3=3    12 3",
    "11    +     12+3=15  15",
    "      结果为：15"))

WORKED_ADVANCED = adv.session(
    adv.result(" 6.000000 4.000000 2.000000 - 3.000000 * + 9.000000 3.000000 / +",
               "15.000000") + "\n\n" + lines(
        "步骤  读入  出栈运算       运算符栈  运算数栈",
        "1     6                    #         6",
        "2     +                    # +       6",
        "3     (                    # + (     6",
        "4     4                    # + (     6 4",
        "5     -                    # + ( -   6 4",
        "6     2                    # + ( -   6 4 2",
        "7     )     4-2=2          # +       6 2",
        "8     *                    # + *     6 2",
        "9     3                    # + *     6 2 3",
        "10    +     2*3=6 6+6=12   # +       12",
        "11    9                    # +       12 9",
        "12    /                    # + /     12 9",
        "13    3                    # + /     12 9 3",
        "14    =     9/3=3 12+3=15  #         15",
        "      结果为：15"))

# (input, exit status, what follows the normal output)
BASIC_CASES = [
    # a malformed expression has the table of its conversion alone, and it
    # ends with the fault
    (b"(1+2", 1, "12+\n错误：括号不匹配\n\n" + CONVERSION + lines(
        "1     (           # (",
        "2     1           # (       1",
        "3     +           # ( +     1",
        "4     2           # ( +     1 2",
        "5           +     # (       1 2 +",
        "      括号不匹配")),
    (b"1+2)*3#", 1, "12+\n错误：括号不匹配\n\n" + CONVERSION + lines(
        "1     1           #         1",
        "2     +           # +       1",
        "3     2           # +       1 2",
        "4     )     +     #         1 2 +",
        "      括号不匹配")),
    (b"1++2#", 1, "1\n错误：符号输入错误\n\n" + CONVERSION + lines(
        "1     1           #         1",
        "2     +           # +       1",
        "3     +           # +       1",
        "      符号输入错误")),
    # characters that are not graphic stand as escapes
    (b"1+\x01#", 1, "1\n错误：符号输入错误\n\n" + CONVERSION + lines(
        "1     1           #         1",
        "2     +           # +       1",
        "3     \\x01        # +       1",
        "      符号输入错误")),
    (b"5+#", 1, "5\n错误：算术式不完整\n\n" + CONVERSION + lines(
        "1     5           #         5",
        "2     +           # +       5",
        "3     #           # +       5",
        "      算术式不完整")),
    (b"5+", 1, "5\n错误：算术式不完整\n\n" + CONVERSION + lines(
        "1     5           #         5",
        "2     +           # +       5",
        "      算术式不完整")),
    (b"#", 1, "\n错误：算术式不完整\n\n" + CONVERSION + lines("1     #           #",
                                                        "      算术式不完整")),
    (b"", 1, "\n错误：算术式不完整\n\n" + CONVERSION + lines("      算术式不完整")),
    (b"1/0#", 1, "10/\n错误：除数不能为零\n\n" + CONVERSION + lines(
        "1     1           #         1",
        "2     /           # /       1",
        "3     0           # /       1 0",
        "4     #     /     #         1 0 /",
        "",
        "求值过程：",
        "步骤  读入  运算  运算数栈",
        "1     1           1",
        "2     0           1 0",
        "3     /     1/0",
        "      除数不能为零")),
    # white space has no row; the end of input pops as '#' does
    (b"1 +\n2", 0, "12+\n结果为：3\n\n" + CONVERSION + lines(
        "1     1           #         1",
        "2     +           # +       1",
        "3     2           # +       1 2",
        "4           +     #         1 2 +",
        "      输入结束",
        "",
        "求值过程：",
        "步骤  读入  运算   运算数栈",
        "1     1            1",
        "2     2            1 2",
        "3     +     1+2=3  3",
        "      结果为：3")),
]

# (input, what follows the prompt label), all in one session: each table
# starts afresh
ADVANCED_CASES = [
    (b"(1+2=", " 1.000000 2.000000 +" + adv.UNCLOSED + "\n" + ADVANCED_HEAD + lines(
        "1     (               # (",
        "2     1               # (       1",
        "3     +               # ( +     1",
        "4     2               # ( +     1 2",
        "5     =     1+2=3     # (       3",
        "      没有 ) 与 ( 对应")),
    (b"1+2)=", " 1.000000 2.000000 +" + adv.UNMATCHED + "\n" + ADVANCED_HEAD + lines(
        "1     1               #         1",
        "2     +               # +       1",
        "3     2               # +       1 2",
        "4     )     1+2=3     #         3",
        "      没有 ( 与 ) 对应")),
    (b"2^3=", " 2.000000" + adv.WRONG + "\n" + ADVANCED_HEAD + lines(
        "1     2               #         2",
        "2     ^               #         2",
        "      符号输入错误")),
    (b"5+=", " 5.000000" + adv.INCOMPLETE + "\n" + ADVANCED_HEAD + lines(
        "1     5               #         5",
        "2     +               # +       5",
        "3     =               # +       5",
        "      算术式不完整")),
    (b"=", adv.INCOMPLETE + "\n" + ADVANCED_HEAD + lines(
        "1     =               #",
        "      算术式不完整")),
    # numbers in their shortest form
    (b"-2.5e300*4e8-1e308/0.5=", adv.result(
        " -" + str(int(2.5e300)) + ".000000 400000000.000000 * " + str(int(1e308)) +
        ".000000 0.500000 / -", "-inf") + "\n\n" + lines(
        "步骤  读入       出栈运算                      运算符栈  运算数栈",
        "1     -2.5e+300                                #         -2.5e+300",
        "2     *                                        # *       -2.5e+300",
        "3     4e+08                                    # *       -2.5e+300 4e+08",
        "4     -          -2.5e+300*4e+08=-inf          # -       -inf",
        "5     1e+308                                   # -       -inf 1e+308",
        "6     /                                        # - /     -inf 1e+308",
        "7     0.5                                      # - /     -inf 1e+308 0.5",
        "8     =          1e+308/0.5=inf -inf-inf=-inf  #         -inf",
        "      结果为：-inf")),
]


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

    def test_end_of_input_inside_an_expression(self):
        want = adv.unfinished(" 1.000000 2.000000") + "\n" + ADVANCED_HEAD + lines(
            "1     1               #         1",
            "2     +               # +       1",
            "3     2               # +       1 2",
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
        term.wait_for(lines("步骤  读入  出栈运算  运算符栈  运算数栈",
                            "1     2               #         2",
                            "2     *               # *       2",
                            "3     21              # *       2 21",
                            "4     =     2*21=42   #         42",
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
        79 columns, and a shortened cell keeps whole entries."""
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
                        self.assertTrue(part.startswith("… "))

    def test_long_input_keeps_the_first_rows(self):
        out, status = run(ADVANCED, b"1" + b"+1" * 600 + b"=\n")
        rows = out.decode().split("步骤  读入")[1].split("\n")[1:]
        self.assertEqual(status, 0)
        self.assertEqual(rows[999].split(), ["1000", "+", "499+1=500", "#", "+", "500"])
        self.assertEqual(rows[1000:1003], ["      其余步骤从略：202", "      结果为：601", ""])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
