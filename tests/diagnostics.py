"""The diagnostics on standard error, in both calculators, in UTF-8 and GBK,
on a pipe and at a terminal: for each fault where it is (its line and
column in words; at a terminal the line again with a mark under the symbol)
and why; the notes on a division by zero and on a 32-bit wraparound.
Standard output and the exit status stay what they were without them.

  diagnostics.py BASIC ADVANCED
"""

import fcntl
import os
import select
import struct
import subprocess
import sys
import termios
import time
import unicodedata
import unittest

import transcript
from advanced_transcripts import UNCLOSED, UNMATCHED, result, session, unfinished
from advanced_transcripts import WRONG as A_WRONG
from basic_transcripts import DIVISION_BY_ZERO, INCOMPLETE, PARENTHESES, WRONG, expected

BASIC, ADVANCED = sys.argv[1:3] if __name__ == "__main__" else (None, None)
B, A = "basic", "advanced"
CTRL_D = b"\x04"
LOCALES = [(transcript.UTF8_LOCALE, "utf-8"), (transcript.GBK_LOCALE, "gbk")]


def advanced(*answers):
    return session(*answers), 0


# (calculator, input, standard output and status, the place: line, column in
# characters and the symbol there (None: the input ended), words of the reason)
FAULTS = [
    # a second digit in the basic calculator
    (B, "12+3#", expected("1", WRONG), (1, 2, "2"), "运算数只能是一位数字（0 至 9）"),
    (B, "(1)2#", expected("1", WRONG), (1, 4, "2"), "“2”前面缺少运算符"),
    (A, "1 2=\n", advanced(" 1.000000" + A_WRONG), (1, 3, "2"), "“2”前面缺少运算符"),
    # full-width characters, and the half-width one to type
    (B, "（1+2）#", expected("", WRONG), (1, 1, "（"), "请改用半角的 ("),
    (B, "1+2）#", expected("12", WRONG), (1, 4, "）"), "请改用半角的 )"),
    (B, "2×3#", expected("2", WRONG), (1, 2, "×"), "“×”是书写用的乘号，算术式里的乘号是 *。"),
    (B, "6÷2#", expected("6", WRONG), (1, 2, "÷"), "“÷”是书写用的除号，算术式里的除号是 /。"),
    (B, "1＋2#", expected("1", WRONG), (1, 2, "＋"), "请改用半角的 +"),
    (B, "3－1#", expected("3", WRONG), (1, 2, "－"), "请改用半角的 -"),
    (B, "2＊3#", expected("2", WRONG), (1, 2, "＊"), "请改用半角的 *"),
    (B, "6／2#", expected("6", WRONG), (1, 2, "／"), "请改用半角的 /"),
    (B, "１+2#", expected("", WRONG), (1, 1, "１"), "请改用半角的 1"),
    (A, "（1+2）=\n", advanced(A_WRONG), (1, 1, "（"), "请改用半角的 ("),
    (A, "1+2）=\n", advanced(" 1.000000 2.000000" + A_WRONG), (1, 4, "）"), "请改用半角的 )"),
    (A, "2×3=\n", advanced(" 2.000000" + A_WRONG), (1, 2, "×"), "乘号是 *"),
    (A, "6÷2=\n", advanced(" 6.000000" + A_WRONG), (1, 2, "÷"), "除号是 /"),
    # what a Chinese input method types for '.', '*' and '-'
    (A, "1。5=\n", advanced(" 1.000000" + A_WRONG), (1, 2, "。"),
     "“。”是中文标点，请改用半角的 .（切换到英文输入再输入）。"),
    (A, "2·3=\n", advanced(" 2.000000" + A_WRONG), (1, 2, "·"), "请改用半角的 *"),
    (B, "2·3#", expected("2", WRONG), (1, 2, "·"), "请改用半角的 *"),
    (A, "3—1=\n", advanced(" 3.000000" + A_WRONG), (1, 2, "—"), "请改用半角的 -"),
    (A, "1＋2=\n", advanced(" 1.000000" + A_WRONG), (1, 2, "＋"), "请改用半角的 +"),
    (A, "3－1=\n", advanced(" 3.000000" + A_WRONG), (1, 2, "－"), "请改用半角的 -"),
    (A, "2＊3=\n", advanced(" 2.000000" + A_WRONG), (1, 2, "＊"), "请改用半角的 *"),
    (A, "6／2=\n", advanced(" 6.000000" + A_WRONG), (1, 2, "／"), "请改用半角的 /"),
    (A, "2+９=\n", advanced(" 2.000000" + A_WRONG), (1, 3, "９"), "请改用半角的 9"),
    # the mark that ends an expression in the other calculator
    (B, "1+2=", expected("12", WRONG), (1, 4, "="), "算术式以 # 结尾，请把“=”换成 #"),
    (A, "1+2#\n", advanced(" 1.000000 2.000000" + A_WRONG), (1, 4, "#"),
     "算术式以 = 结尾，请把“#”换成 ="),
    # an operator where an operand must come
    (B, "1+*2#", expected("1", WRONG), (1, 3, "*"), "运算符“*”前面缺少运算数"),
    (A, "1+*2=\n", advanced(" 1.000000" + A_WRONG), (1, 3, "*"), "运算符“*”前面缺少运算数"),
    # a ')' without its '('
    (B, "1+2)#", expected("12+", PARENTHESES), (1, 4, ")"), "这个 ) 前面没有与它对应的 ("),
    (A, "1+2)=\n", advanced(" 1.000000 2.000000 +" + UNMATCHED), (1, 4, ")"),
     "这个 ) 前面没有与它对应的 ("),
    # a '(' left open: the mark is under it, on its own line
    (B, "(1+2#", expected("12+", PARENTHESES), (1, 1, "("), "这个 ( 直到算术式结束"),
    (B, "1+(2\n*3\n#", expected("123*", PARENTHESES), (1, 3, "("), "这个 ( 直到算术式结束"),
    (A, "(1+2=\n", advanced(" 1.000000 2.000000 +" + UNCLOSED), (1, 1, "("),
     "这个 ( 直到算术式结束"),
    (A, "7=\n2*(1\n+2=\n", advanced(result(" 7.000000", "7.000000"),
                                    " 2.000000 1.000000 2.000000 +" + UNCLOSED),
     (2, 3, "("), "这个 ( 直到算术式结束"),
    # the input ends inside an expression
    (B, "1+", expected("1", INCOMPLETE), (1, 3, None), "输入在算术式中间结束了：算术式要以 # 结尾"),
    (A, "1+2", (unfinished(" 1.000000 2.000000"), 1), (1, 4, None),
     "输入在算术式中间结束了：算术式要以 = 结尾"),
    # a letter or another symbol
    (B, "1+\n2a#", expected("12", WRONG), (2, 2, "a"), "本计算器不认识“a”"),
    (A, "1+2=\n3+b=\n", advanced(result(" 1.000000 2.000000 +", "3.000000"), " 3.000000" + A_WRONG),
     (2, 3, "b"), "本计算器不认识“b”"),
    (B, "1?#", expected("1", WRONG), (1, 2, "?"), "本计算器不认识“?”"),
]

# The basic calculator tells of --letters where it refuses an ASCII letter,
# and only there: (program, input, standard output and status, standard error)
HINT = "加上 --letters，字母也可以作运算数：含字母的算术式只转换为后缀式，不求值。"
UNKNOWN = "本计算器不认识“%s”：只能用数字 0 至 9、+ - * /、括号和结尾的 #。"
LETTER_REFUSED = [
    (B, "1+\n2a#", expected("12", WRONG), "第 2 行第 2 个字符“a”：" + UNKNOWN % "a" + HINT + "\n"),
    (B, "Z#", expected("", WRONG), "第 1 行第 1 个字符“Z”：" + UNKNOWN % "Z" + HINT + "\n"),
    (B, "2e3#", expected("2", WRONG), "第 1 行第 2 个字符“e”：" + UNKNOWN % "e" + HINT + "\n"),
    (B, "1?#", expected("1", WRONG), "第 1 行第 2 个字符“?”：" + UNKNOWN % "?" + "\n"),
    (B, "1+ａ#", expected("1", WRONG), "第 1 行第 3 个字符“ａ”：" + UNKNOWN % "ａ" + "\n"),
    (A, "3+b=\n", advanced(" 3.000000" + A_WRONG),
     "第 1 行第 3 个字符“b”：本计算器不认识“b”：只能用数、+ - * /、括号和结尾的 =。\n"),
]

# With --letters a letter is an operand, and the sentences say so:
# (input, standard output and status, standard error)
WITH_LETTERS = [
    ("ab#", expected("a", WRONG),
     "第 1 行第 2 个字符“b”：“b”前面缺少运算符：两个运算数之间要有 + - * / 之一。\n"),
    ("a2#", expected("a", WRONG),
     "第 1 行第 2 个字符“2”：“2”前面缺少运算符：两个运算数之间要有 + - * / 之一。\n"),
    ("a+#", expected("a", INCOMPLETE),
     "第 1 行第 3 个字符“#”：“#”前面缺少运算数：这里应是一位数字（0 至 9）、一个字母或 (。\n"),
    ("a*/b#", expected("a", WRONG),
     "第 1 行第 3 个字符“/”：运算符“/”前面缺少运算数：这里应是一位数字（0 至 9）、一个字母或 (。\n"),
    ("a+?#", expected("a", WRONG),
     "第 1 行第 3 个字符“?”：本计算器不认识“?”：只能用数字 0 至 9、字母、+ - * /、括号和结尾的 #。\n"),
    ("12#", expected("1", WRONG),
     "第 1 行第 2 个字符“2”：运算数只能是一位数字（0 至 9），两个数字之间要有运算符。\n"),
    ("a+b*c#", ("abc*+\n含字母的算术式只转换为后缀式，不求值", 0), ""),
]

# (calculator, input, standard output and status, the notes on standard error)
NOTES = [
    (A, "1/0=\n", advanced(result(" 1.000000 0.000000 /", "inf")),
     "注意：1/0 的除数为零，结果为无穷大（inf）。\n"),
    (A, "0/0=\n", advanced(result(" 0.000000 0.000000 /", "-nan")),
     "注意：0/0 的除数为零，结果为非数（nan）。\n"),
    # ten notes an expression, then how many more there were
    (A, "1/0+" * 12 + "1=\n", advanced(result(
        " 1.000000 0.000000 /" + " 1.000000 0.000000 / +" * 11 + " 1.000000 +", "inf")),
     "注意：1/0 的除数为零，结果为无穷大（inf）。\n" * 10 + "注意：这个算术式还有 2 条注意，不再列出。\n"),
    # a number as the tables show it, which "%f" rounds on standard output
    (A, "0.30000000000000004/0=\n", advanced(result(" 0.300000 0.000000 /", "inf")),
     "注意：0.30000000000000004/0 的除数为零，结果为无穷大（inf）。\n"),
    (A, "2+1/(1/0)=\n",
     advanced(result(" 2.000000 1.000000 1.000000 0.000000 / / +", "2.000000")),
     "注意：1/0 的除数为零，结果为无穷大（inf）。\n"),
    (A, "-1/0=\n1/-0=\n", advanced(result(" -1.000000 0.000000 /", "-inf"),
                                   result(" 1.000000 -0.000000 /", "-inf")),
     "注意：(-1)/0 的除数为零，结果为无穷大（-inf）。\n"
     "注意：1/(-0) 的除数为零，结果为无穷大（-inf）。\n"),
    (B, "8*8*8*8*8*8*8*8*8*8*8#", expected("88*8*8*8*8*8*8*8*8*8*", 0),
     "注意：1073741824*8 的准确值 8589934592 超出 32 位整数的范围，回绕为 0。\n"),
    (B, "8*8*8*8*8*8*8*8*8*8*8/8/8/8/8#",
     expected("88*8*8*8*8*8*8*8*8*8*8/8/8/8/", 0),
     "注意：1073741824*8 的准确值 8589934592 超出 32 位整数的范围，回绕为 0。\n"),
    (B, "0-9*9*9*9*9*9*9*9*9*9*9#", expected("099*9*9*9*9*9*9*9*9*9*-", -1316288537),
     "注意：387420489*9 的准确值 3486784401 超出 32 位整数的范围，回绕为 -808182895。\n"
     "注意：(-808182895)*9 的准确值 -7273646055 超出 32 位整数的范围，回绕为 1316288537。\n"),
    (B, "0-2*8*8*8*8*8*8*8*8*8*8-1#", expected("028*8*8*8*8*8*8*8*8*8*-1-", 2147483647),
     "注意：268435456*8 的准确值 2147483648 超出 32 位整数的范围，回绕为 -2147483648。\n"
     "注意：0-(-2147483648) 的准确值 2147483648 超出 32 位整数的范围，回绕为 -2147483648。\n"
     "注意：(-2147483648)-1 的准确值 -2147483649 超出 32 位整数的范围，回绕为 2147483647。\n"),
    (B, "1/0#", expected("10/", DIVISION_BY_ZERO), "1/0 的除数为零：整数除以零没有结果。\n"),
    (A, "1/2=\n", advanced(result(" 1.000000 2.000000 /", "0.500000")), ""),
    (B, "9*9*9*9*9*9*9*9*9#", expected("99*9*9*9*9*9*9*9*", 387420489), ""),
]


def program(calculator):
    return BASIC if calculator == B else ADVANCED


def where_in_words(place, symbol_text):
    line, column, symbol = place
    if symbol is None:
        return f"第 {line} 行第 {column} 个字符处："
    return f"第 {line} 行第 {column} 个字符“{symbol_text}”："


class OnAPipe(unittest.TestCase):
    def test_each_fault_is_placed_and_explained(self):
        for calculator, stdin, (out, status), place, why in FAULTS:
            for locale, encoding in LOCALES:
                with self.subTest(calculator=calculator, stdin=stdin, locale=locale):
                    done = subprocess.run(transcript.WRAPPER + [program(calculator)],
                                          input=stdin.encode(encoding), capture_output=True,
                                          env=transcript.environment(locale), timeout=60)
                    self.assertEqual((done.stdout, done.returncode), (out.encode(encoding), status))
                    err = done.stderr.decode(encoding)
                    self.assertTrue(err.endswith("\n") and err.count("\n") == 1, err)
                    self.assertTrue(err.startswith(where_in_words(place, place[2])), err)
                    self.assertIn(why, err)

    def test_a_letter_refused_is_told_of_the_option(self):
        for calculator, stdin, (out, status), err in LETTER_REFUSED:
            for locale, encoding in LOCALES:
                with self.subTest(stdin=stdin, locale=locale):
                    done = subprocess.run(transcript.WRAPPER + [program(calculator)],
                                          input=stdin.encode(encoding), capture_output=True,
                                          env=transcript.environment(locale), timeout=60)
                    self.assertEqual((done.stdout, done.returncode, done.stderr),
                                     (out.encode(encoding), status, err.encode(encoding)))

    def test_with_letters_the_sentences_name_them(self):
        for stdin, (out, status), err in WITH_LETTERS:
            for locale, encoding in LOCALES:
                with self.subTest(stdin=stdin, locale=locale):
                    done = subprocess.run(transcript.WRAPPER + [BASIC, "--letters"],
                                          input=stdin.encode(encoding), capture_output=True,
                                          env=transcript.environment(locale), timeout=60)
                    self.assertEqual((done.stdout, done.returncode, done.stderr),
                                     (out.encode(encoding), status, err.encode(encoding)))

    def test_notes_tell_the_surprising_values(self):
        for calculator, stdin, (out, status), notes in NOTES:
            for locale, encoding in LOCALES:
                with self.subTest(calculator=calculator, stdin=stdin, locale=locale):
                    done = subprocess.run(transcript.WRAPPER + [program(calculator)],
                                          input=stdin.encode(encoding), capture_output=True,
                                          env=transcript.environment(locale), timeout=60)
                    self.assertEqual((done.stdout, done.returncode, done.stderr),
                                     (out.encode(encoding), status, notes.encode(encoding)))

    @unittest.skipIf(transcript.WRAPPER, "too slow under the memory checker; the sanitizer "
                     "build runs it")
    def test_a_million_notes_take_eleven_lines(self):
        done = subprocess.run(transcript.WRAPPER + [program(B)], input=b"9*" * 1000000 + b"9#",
                              capture_output=True, env=transcript.environment(), timeout=120)
        lines = done.stderr.decode().splitlines()
        self.assertEqual(len(lines), 11)
        self.assertRegex(lines[-1], r"^注意：这个算术式还有 \d{6} 条注意，不再列出。$")

    def test_a_control_character_is_named_by_its_code(self):
        done = subprocess.run(transcript.WRAPPER + [BASIC], input=b"1+\x01#", capture_output=True,
                              env=transcript.environment(), timeout=60)
        self.assertTrue(done.stderr.decode().startswith("第 1 行第 3 个字符“\\x01”："))

    def test_a_lone_cr_ends_a_line_and_a_cr_lf_ends_one(self):
        for program_, stdin, where in [
                (ADVANCED, b"1+2=\r3+x=\r", "第 2 行第 3 个字符“x”："),
                (ADVANCED, b"1+2=\r\n3+\r\n(x=\n", "第 3 行第 2 个字符“x”："),
                (BASIC, b"1+\r2+\r(3#", "第 3 行第 1 个字符“(”：")]:
            with self.subTest(stdin=stdin):
                done = subprocess.run(transcript.WRAPPER + [program_], input=stdin,
                                      capture_output=True, env=transcript.environment(), timeout=60)
                self.assertTrue(done.stderr.decode().startswith(where), done.stderr.decode())

    def test_one_file_for_both_has_the_diagnostic_on_a_line_of_its_own(self):
        done = subprocess.run(transcript.WRAPPER + [BASIC], input=b"1x#", stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, env=transcript.environment(), timeout=60)
        self.assertTrue(done.stdout.decode().startswith("1" + WRONG + "\n第 1 行第 2 个字符“x”："))


def width(text, encoding):
    """The columns `text` takes at a terminal: in GBK two for every
    character beyond ASCII, in UTF-8 for the wide ones."""
    return sum(2 if (encoding == "gbk" and ord(c) > 0x7F) or
               unicodedata.east_asian_width(c) in "WF" else 1 for c in text)


class Screen:
    """A program at a terminal (standard input and output), with its
    standard error on a terminal of its own, so that each is seen alone."""

    def __init__(self, program, locale, columns=0):
        self.master, self.slave = os.openpty()
        self.err_master, self.err_slave = os.openpty()
        for fd in (self.slave, self.err_slave):
            fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 24, columns, 0, 0))
        self.process = subprocess.Popen(
            transcript.WRAPPER + [program], stdin=self.slave, stdout=self.slave,
            stderr=self.err_slave, env=transcript.environment(locale), start_new_session=True,
            preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
        self.screen = b""
        self.errors = b""

    def read(self, until, timeout=10):
        """Reads both screens until `until()` holds."""
        end = time.monotonic() + timeout
        while not until():
            ready, _, _ = select.select([self.master, self.err_master], [], [],
                                        max(0, end - time.monotonic()))
            if not ready:
                raise AssertionError(f"not seen: {self.screen!r} {self.errors!r}")
            for fd in ready:
                try:
                    got = os.read(fd, 4096)
                except OSError:
                    got = b""
                if fd == self.master:
                    self.screen += got
                else:
                    self.errors += got

    def type_lines(self, keys, editor):
        """Types each line once the program reads it: with the line editor,
        once it has turned canonical mode off; without it, after a pause
        (the terminal keeps what is typed early, as the lines it reads)."""
        for line in keys.split(b"\n"):
            if editor:
                self.wait_for_line_editor()
            else:
                time.sleep(0.3)
            os.write(self.master, line + (b"\r" if line != CTRL_D else b""))

    def wait_for_line_editor(self):
        transcript.wait_for_line_editor(self.slave)

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()
        for fd in (self.master, self.slave, self.err_master, self.err_slave):
            os.close(fd)


class AtATerminal(unittest.TestCase):
    def test_the_line_is_shown_again_with_a_mark_under_the_symbol(self):
        for calculator, stdin, (out, status), place, why in FAULTS:
            for locale, encoding in LOCALES:
                with self.subTest(calculator=calculator, stdin=stdin, locale=locale):
                    line, column, symbol = place
                    lines = stdin.split("\n")
                    typed = stdin.rstrip("\n").encode(encoding)
                    if symbol is None:
                        typed += b"\n" + CTRL_D
                    screen = Screen(program(calculator), locale)
                    self.addCleanup(screen.close)
                    editor = encoding == "utf-8"
                    screen.type_lines(typed, editor)
                    wanted = why.encode(encoding)
                    screen.read(lambda: wanted in screen.errors)
                    # the whole line it is on, the mark under its first column:
                    # what is before it on the line is all one column a character
                    shown = "    " + lines[line - 1] + "\r\n" + " " * (3 + column) + "^\r\n"
                    self.assertIn(shown.encode(encoding), screen.errors)
                    message = out.split("\n")[-3 if calculator == A and status == 0 else -1]
                    screen.read(lambda: message.encode(encoding) in screen.screen)
                    if calculator == B and len(lines) > 1 and editor:
                        # a line before the '#' ends: the next gets the label
                        label = ("->" + lines[1]).encode(encoding)
                        screen.read(lambda: label in screen.screen)

    def test_a_long_line_is_cut_to_the_terminal_around_its_mark(self):
        # 40 columns: the line shown again fits, with the ellipsis where it
        # is cut, and the mark stands right under the symbol
        stdin = "1+2+3+4+5+6+7+8+9+10+11+12+13+14+15+16+17+18+(19+20+a+21+22+23+24+25+26+27+28)="
        for locale, encoding in LOCALES:
            with self.subTest(locale=locale):
                screen = Screen(program(A), locale, columns=40)
                self.addCleanup(screen.close)
                screen.type_lines(stdin.encode(encoding), encoding == "utf-8")
                screen.read(lambda: "不认识“a”".encode(encoding) in screen.errors)
                lines = screen.errors.decode(encoding).replace("\r", "").split("\n")
                at = next(i for i, line in enumerate(lines) if line.endswith("^"))
                shown, mark = lines[at - 1], lines[at]
                self.assertTrue(shown.startswith("    …") and shown.endswith("…"), shown)
                self.assertLessEqual(width(shown, encoding), 39)
                under = [c for i, c in enumerate(shown) if width(shown[:i], encoding) == len(mark) - 1]
                self.assertEqual(under, ["a"])

    def test_notes(self):
        for calculator, stdin, _, notes in NOTES:
            if not notes:
                continue
            with self.subTest(calculator=calculator, stdin=stdin):
                screen = Screen(program(calculator), transcript.UTF8_LOCALE)
                self.addCleanup(screen.close)
                screen.type_lines(stdin.rstrip("\n").encode(), True)
                wanted = notes.replace("\n", "\r\n").encode()
                screen.read(lambda: wanted in screen.errors)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
