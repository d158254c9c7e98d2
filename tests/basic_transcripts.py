"""The basic calculator end to end: input, exact output bytes, exit status."""

import sys
import unittest

import transcript

PROGRAMS = sys.argv[1:] if __name__ == "__main__" else []
RESULT = "\n结果为："
DIVISION_BY_ZERO = "\n错误：除数不能为零"

# (input, printed postfix form, result or None for a division by zero)
CASES = [
    (b"1+2*3#", "123*+", 7),
    (b"(1+2)*3#", "12+3*", 9),
    (b"2*(3+4)-5#", "234+*5-", 9),
    (b"8/3#", "83/", 2),
    (b"7-9#", "79-", -2),
    (b"2-3-4#", "23-4-", -5),
    (b"9/2*2#", "92/2*", 8),
    (b"2+3*(4-1)/2#", "2341-*2/+", 6),
    (b"(1+2)#", "12+", 3),
    (b"5#", "5", 5),
    (b"(1+2#", "12+(", -8),
    (b"1 + 2*3#", "1-16-1623*+", -10),
    (b"1,2+3.#", "1-423-2+", 1),
    (b"a+1#", "491+", 50),
    (b"1+\n2#", "1-382+", -36),
    # nothing after the '#' is read
    (b"1+1#2*3#\n", "11+", 2),
    # end of input ends the expression like '#'
    (b"1+2*3", "123*+", 7),
    (b"", "", 0),
    (b"\xff#", "-49", -49),
    (b"\xff+1", "-491+", -48),
    (b"\x00#", "-48", -48),
    # an operator short of operands: b starts at 0, a at b
    (b"+5#", "5+", 10),
    (b"*#", "*", 0),
    (b"3-#", "3-", 0),
    (b"#", "", 0),
    # a ')' with no '(' is dropped
    (b"1)+2#", "12+", 3),
    (b")))#", "", 0),
    (b"1+2)*3#", "12+3*", 9),
    # division by zero is reported after the postfix form
    (b"1/0#", "10/", None),
    (b"5/(3-3)+1#", "533-/1+", None),
    (b"/#", "/", None),
    # wrapping 32-bit arithmetic
    (b"2*8*8*8*8*8*8*8*8*8*8/(0-1)#", "28*8*8*8*8*8*8*8*8*8*01-/", -2147483648),
    (b"2*8*8*8*8*8*8*8*8*8*8#", "28*8*8*8*8*8*8*8*8*8*", -2147483648),
    (b"2*8*8*8*8*8*8*8*8*8*8-1#", "28*8*8*8*8*8*8*8*8*8*1-", 2147483647),
    (b"0-7/2#", "072/-", -3),
]


def expected(postfix, result):
    if result is None:
        return postfix + DIVISION_BY_ZERO, 1
    return postfix + RESULT + str(result), 0


class BasicTranscripts(unittest.TestCase):
    def test_cases_in_utf8(self):
        for program in PROGRAMS:
            for stdin, postfix, result in CASES:
                with self.subTest(program=program, stdin=stdin):
                    text, status = expected(postfix, result)
                    self.assertEqual(transcript.run(program, stdin), (text.encode(), status))

    def test_texts_in_gbk(self):
        for program in PROGRAMS:
            for stdin, postfix, result in [(b"1+2*3#", "123*+", 7), (b"1/0#", "10/", None)]:
                with self.subTest(program=program, stdin=stdin):
                    text, status = expected(postfix, result)
                    out = transcript.run(program, stdin, locale=transcript.GBK_LOCALE)
                    self.assertEqual(out, (transcript.to_gbk(text), status))

    def test_long_expression(self):
        # far past any fixed buffer: 1+1+...+1 with 100,000 operands
        stdin = b"+".join([b"1"] * 100000) + b"#"
        text, status = expected("1" + "1+" * 99999, 100000)
        self.assertEqual(transcript.run(PROGRAMS[0], stdin), (text.encode(), status))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
