"""The advanced calculator end to end: whole sessions on standard input,
exact output bytes, exit status."""

import sys
import unittest

import transcript

PROGRAM = sys.argv[1] if __name__ == "__main__" else None

BANNER = ("\n        ┏" + "━" * 28 + "┓"
          "\n        ┃  欢迎使用本“高级”计算器！┃"
          "\n        ┗" + "━" * 28 + "┛\n"
          "\n->本计算器功能“强大”，能满足一至三级小学生的所有运算需求！\n"
          "->您甚至可以进行浮点数、负数的四则计算！(除此之外啥也干不了。。。)\n")
PROMPT = "\n请正确输入算术式，以 = 结尾    （ 如：6+(4-2)*3+9/3=  ）\n中缀表达式：    ->"
UNMATCHED = "\n->没有 ( 与 ) 对应，请重新输入！\n"
WRONG = "\n->符号输入错误，请您重新输入！\n"
UNCLOSED = "\n->没有 ) 与 ( 对应，请重新输入！\n"
INCOMPLETE = "\n->算术式不完整，请重新输入！\n"


def result(echo, value):
    return echo + "    （已转换为后缀表达式）\n\n->运算结果为：" + value


def session(*answers, ended_in_line=False):
    """The whole output for answers to successive prompts. Input that ends
    in the line of an answered expression leaves no further prompt."""
    out = BANNER + "".join(PROMPT + a for a in answers)
    return out + ("" if ended_in_line else PROMPT) + "\n"


def unfinished(*answers):
    """The whole output when the input ends inside the expression that the
    last answer began: the program then ends with status 1."""
    return BANNER + "".join(PROMPT + a for a in answers) + INCOMPLETE


# (input, what is printed after the prompt label)
EXPRESSIONS = [
    (b"6+(4-2)*3+9/3=",
     result(" 6.000000 4.000000 2.000000 - 3.000000 * + 9.000000 3.000000 / +", "15.000000")),
    (b"10/4=", result(" 10.000000 4.000000 /", "2.500000")),
    (b"-1.5*2=", result(" -1.500000 2.000000 *", "-3.000000")),
    (b"1 + \n 2 =", result(" 1.000000 2.000000 +", "3.000000")),
    (b"1+2)=", " 1.000000 2.000000 +" + UNMATCHED),
    (b")=", UNMATCHED),
    # an operand must come at the start, after an operator and after '(';
    # an operator, a ')' or the '=' has none there
    (b"5+=", " 5.000000" + INCOMPLETE),
    (b"5-=", " 5.000000" + INCOMPLETE),
    (b"(1+2)*=", " 1.000000 2.000000 +" + INCOMPLETE),
    (b"*5=", WRONG),
    (b"1+*2=", " 1.000000" + WRONG),
    (b"()=", WRONG),
    (b"(5+)=", " 5.000000" + WRONG),
    (b"2*()=", " 2.000000" + WRONG),
    (b"1+)=", " 1.000000" + WRONG),
    (b"=", INCOMPLETE),
    (b"(=", INCOMPLETE),
    (b"1+(=", " 1.000000" + INCOMPLETE),
    # a '(' still open at the '=': what stands above it is carried out
    (b"(1+2=", " 1.000000 2.000000 +" + UNCLOSED),
    (b"(1+2)*(3=", " 1.000000 2.000000 + 3.000000" + UNCLOSED),
    (b"1+(2=", " 1.000000 2.000000" + UNCLOSED),
    (b"((1+2)*3=", " 1.000000 2.000000 + 3.000000 *" + UNCLOSED),
    (b"(-1+(2*3)=", " -1.000000 2.000000 3.000000 * +" + UNCLOSED),
    (b"2^3=", " 2.000000" + WRONG),
    (b"1,5=", " 1.000000" + WRONG),
    (b"1 2=", " 1.000000" + WRONG),
    # a sign that begins a number where an operand is expected is its own
    (b"3*-2=", result(" 3.000000 -2.000000 *", "-6.000000")),
    (b"1--2=", result(" 1.000000 -2.000000 -", "3.000000")),
    (b"(-1)=", result(" -1.000000", "-1.000000")),
    # after ')' comes an operator: a sign is one, a number has no place
    (b"(-2)*3=", result(" -2.000000 3.000000 *", "-6.000000")),
    (b"((+2.5)-(-1))=", result(" 2.500000 -1.000000 -", "3.500000")),
    (b"(1)-2=", result(" 1.000000 2.000000 -", "-1.000000")),
    (b"(1)--2=", result(" 1.000000 -2.000000 -", "3.000000")),
    (b"(1+2)+3=", result(" 1.000000 2.000000 + 3.000000 +", "6.000000")),
    (b"2*(3+4)-5=", result(" 2.000000 3.000000 4.000000 + * 5.000000 -", "9.000000")),
    (b"(5)-(3)=", result(" 5.000000 3.000000 -", "2.000000")),
    (b"((1))+2=", result(" 1.000000 2.000000 +", "3.000000")),
    (b"(1)2=", " 1.000000" + WRONG),
    (b"(1) .5=", " 1.000000" + WRONG),
    # nor has a '(' after an operand: no multiplication is guessed
    (b"2(3)=", " 2.000000" + WRONG),
    (b"2 (3)=", " 2.000000" + WRONG),
    (b"(1)(2)=", " 1.000000" + WRONG),
    (b"2-3-4=", result(" 2.000000 3.000000 - 4.000000 -", "-5.000000")),
    (b"((2))*3=", result(" 2.000000 3.000000 *", "6.000000")),
    (b"1e3+2.5e-1=", result(" 1000.000000 0.250000 +", "1000.250000")),
    (b"\t1\t*\t2\t=", result(" 1.000000 2.000000 *", "2.000000")),
    # division by zero, as the C library prints it
    (b"1/0=", result(" 1.000000 0.000000 /", "inf")),
    (b"-1/0=", result(" -1.000000 0.000000 /", "-inf")),
    (b"0/0=", result(" 0.000000 0.000000 /", "-nan")),
    # a number read that takes bytes and then fails is a wrong symbol; what
    # it takes is what the C library takes
    (b"-(2)=", WRONG),
    (b"2*-(3)=", " 2.000000" + WRONG),
    (b"--2=", WRONG),
    (b"1 - - 2=", " 1.000000" + WRONG),
    (b"-=", WRONG),
    (b"2*in=", " 2.000000" + WRONG),
    (b".=", WRONG),
    (b"0x=", WRONG),
    (b"1e=", result(" 1.000000", "1.000000")),
    (b"infx=", " inf" + WRONG),
    # wrong symbols, bytes above ASCII among them
    (b"a=", WRONG),
    (b"1+2;", " 1.000000 2.000000" + WRONG),
    ("1＋2=".encode(), " 1.000000" + WRONG),
]


# (whole input, whole output) of sessions beyond one expression each
SESSIONS = [
    (b"".join(s + b"\n" for s, _ in EXPRESSIONS), session(*(a for _, a in EXPRESSIONS))),
    # the rest of the line is discarded, after an error too, and the stacks
    # start afresh
    (b"1+1= 5*5\n3*3=\n", session(result(" 1.000000 1.000000 +", "2.000000"),
                                  result(" 3.000000 3.000000 *", "9.000000"))),
    (b"(1+2^3=\n1+1=\n", session(" 1.000000 2.000000" + WRONG,
                                 result(" 1.000000 1.000000 +", "2.000000"))),
    (b"(1+2= 3)=\n5+=\n=\n4=\n", session(" 1.000000 2.000000 +" + UNCLOSED, " 5.000000" + INCOMPLETE,
                                         INCOMPLETE, result(" 4.000000", "4.000000"))),
    (b"1+2)*3=\n4=\n", session(" 1.000000 2.000000 +" + UNMATCHED, result(" 4.000000", "4.000000"))),
    # an expression over several lines
    (b"1\n+\n\n(2\n*3)=x\n7=\n", session(result(" 1.000000 2.000000 3.000000 * +", "7.000000"),
                                         result(" 7.000000", "7.000000"))),
    (b"(1+2)\n-3=\n1\n-2=\n", session(result(" 1.000000 2.000000 + 3.000000 -", "0.000000"),
                                      result(" 1.000000 2.000000 -", "-1.000000"))),
    # a number that fails where it took the line's end ("in" takes the
    # byte after it) discards no more: the next line is the next expression
    *[(word + b"\n5=\n6=\n", session(WRONG, result(" 5.000000", "5.000000"),
                                       result(" 6.000000", "6.000000")))
      for word in (b"in", b"i", b"n", b"na", b"infi", b"-in", b"+na")],
    (b"2*in\n5=\n", session(" 2.000000" + WRONG, result(" 5.000000", "5.000000"))),
    (b"in\r\n5=\r\n", session(WRONG, result(" 5.000000", "5.000000"))),
    (b"in\r5=\r", session(WRONG, result(" 5.000000", "5.000000"))),
    # ... and where it did not, the rest of its line goes
    (b"in x\n5=\n", session(WRONG, result(" 5.000000", "5.000000"))),
    (b"2*-\n3=\n", session(" 2.000000" + WRONG, result(" 3.000000", "3.000000"))),
    # a CR alone ends a line as LF and CR LF do
    (b"1+2=\r3+4=\r5=\r", session(result(" 1.000000 2.000000 +", "3.000000"),
                                   result(" 3.000000 4.000000 +", "7.000000"),
                                   result(" 5.000000", "5.000000"))),
    (b"1+1= 5*5\r3*3=\r\n4=", session(result(" 1.000000 1.000000 +", "2.000000"),
                                       result(" 3.000000 3.000000 *", "9.000000"),
                                       result(" 4.000000", "4.000000"), ended_in_line=True)),
    (b"1+2)*3=\r4=\r", session(" 1.000000 2.000000 +" + UNMATCHED,
                                result(" 4.000000", "4.000000"))),
    (b"1\r+\r2=\r", session(result(" 1.000000 2.000000 +", "3.000000"))),
    # the end of input between expressions
    (b"", session()),
    (b" \n\t\n", session()),
    (b"1+1=\n", session(result(" 1.000000 1.000000 +", "2.000000"))),
    # ... while the rest of the line is discarded
    (b"1+1=", session(result(" 1.000000 1.000000 +", "2.000000"), ended_in_line=True)),
    (b"1+1= and more", session(result(" 1.000000 1.000000 +", "2.000000"), ended_in_line=True)),
    (b"x", session(WRONG, ended_in_line=True)),
    (b"(1+2=", session(" 1.000000 2.000000 +" + UNCLOSED, ended_in_line=True)),
]

# (input, what is printed after the last prompt label) where the input ends
# inside an expression: after any symbol of it, and before its '='
UNFINISHED = [
    # ... while a number is tried
    (b"1+", " 1.000000"),
    (b"1+  \n\n", " 1.000000"),
    (b"(", ""),
    (b"-", ""),
    (b"2*in", " 2.000000"),
    (b"1e5*-", " 100000.000000"),
    (b"3*1.5e", " 3.000000 1.500000"),
    # ... while a character is read
    (b"1", " 1.000000"),
    (b"1+2", " 1.000000 2.000000"),
    (b"(2", " 2.000000"),
    (b"(2)", " 2.000000"),
    (b"(1+2)*3\n", " 1.000000 2.000000 + 3.000000"),
]


class AdvancedTranscripts(unittest.TestCase):
    def check(self, stdin, expected, locale=transcript.UTF8_LOCALE, status=0):
        want = expected.encode() if locale == transcript.UTF8_LOCALE else transcript.to_gbk(expected)
        self.assertEqual(transcript.run(PROGRAM, stdin, locale=locale), (want, status))

    def test_one_expression_each(self):
        for stdin, answer in EXPRESSIONS:
            with self.subTest(stdin=stdin):
                self.check(stdin + b"\n", session(answer))

    def test_several_expressions_in_one_session(self):
        stdin = b"".join(s + b"\n" for s, _ in EXPRESSIONS)
        self.check(stdin, session(*(a for _, a in EXPRESSIONS)))

    def test_sessions(self):
        for stdin, expected in SESSIONS:
            with self.subTest(stdin=stdin):
                self.check(stdin, expected)

    def test_end_of_input_inside_an_expression(self):
        for stdin, answer in UNFINISHED:
            for before in (b"", b"1+1=\n"):
                with self.subTest(stdin=before + stdin):
                    answers = [result(" 1.000000 1.000000 +", "2.000000")] if before else []
                    self.check(before + stdin, unfinished(*answers, answer), status=1)

    def test_texts_in_gbk(self):
        stdin = b"6+(4-2)*3+9/3=\n1+2)=\n2^3=\n(1+2=\n5+=\n"
        self.check(stdin, session(EXPRESSIONS[0][1], " 1.000000 2.000000 +" + UNMATCHED,
                                  " 2.000000" + WRONG, " 1.000000 2.000000 +" + UNCLOSED,
                                  " 5.000000" + INCOMPLETE), locale=transcript.GBK_LOCALE)
        self.check(b"1+", unfinished(" 1.000000"), locale=transcript.GBK_LOCALE, status=1)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
