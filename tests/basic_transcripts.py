"""The basic calculator end to end: input, exact output bytes, exit status."""

import subprocess
import sys
import unittest

import transcript

PROGRAMS = sys.argv[1:] if __name__ == "__main__" else []
RESULT = "\n结果为："
DIVISION_BY_ZERO = "\n错误：除数不能为零"
WRONG = "\n错误：符号输入错误"
PARENTHESES = "\n错误：括号不匹配"
INCOMPLETE = "\n错误：算术式不完整"
CONVERTED = "\n含字母的算术式只转换为后缀式，不求值"

# (input, printed postfix form, result, or the message in its place)
CASES = [
    (b"1+2*3#", "123*+", 7),
    (b"(1+2)*3#", "12+3*", 9),
    (b"2*(3+4)-5#", "234+*5-", 9),
    (b"8/3#", "83/", 2),
    (b"7-9#", "79-", -2),
    (b"2-3-4#", "23-4-", -5),
    (b"9/2*2#", "92/2*", 8),
    (b"2+3*(4-1)/2#", "2341-*2/+", 6),
    (b"6+(4-2)*3+9/3#", "642-3*+93/+", 15),
    (b"(1+2)#", "12+", 3),
    (b"((2))*3#", "23*", 6),
    (b"(((1+2)*(3-1)))/2#", "12+31-*2/", 3),
    (b"5#", "5", 5),
    # white space between symbols is skipped
    (b"1 + 2*3#", "123*+", 7),
    (b" \t(1 +\r\n2)\v*\f3 #", "12+3*", 9),
    (b"1+\r2\r#", "12+", 3),  # a CR alone too
    # nothing after the '#' is read
    (b"1+1#2*3#\n", "11+", 2),
    (b"1+1#)", "11+", 2),
    # end of input ends the expression like '#'
    (b"1+2*3", "123*+", 7),
    (b"(1+2)\n", "12+", 3),
    # a symbol where it cannot stand: the first fault stops the conversion
    (b"1++2#", "1", WRONG),
    (b"+5#", "", WRONG),
    (b"*#", "", WRONG),
    (b"12#", "1", WRONG),
    (b"1 2#", "1", WRONG),
    (b"2(3)#", "2", WRONG),
    (b"(1)2#", "1", WRONG),
    (b"()#", "", WRONG),
    (b"(5+)#", "5", WRONG),
    (b"1+(*2)#", "1", WRONG),
    (b"1*2+)#", "12*", WRONG),
    # ... and every byte that is no symbol of an expression
    (b"a+1#", "", WRONG),
    (b"1,2+3.#", "1", WRONG),
    (b"1+2=#", "12", WRONG),
    (b"\xff#", "", WRONG),
    (b"\x00#", "", WRONG),
    ("1＋2#".encode(), "1", WRONG),
    # a parenthesis without its partner
    (b"(1+2#", "12+", PARENTHESES),
    (b"((1+2)*3#", "12+3*", PARENTHESES),
    (b"1*(2+(3-1)#", "1231-+", PARENTHESES),
    (b"(1+2", "12+", PARENTHESES),
    (b"1+2)*3#", "12+", PARENTHESES),
    (b"(1))#", "1", PARENTHESES),
    (b")#", "", PARENTHESES),
    (b")))#", "", PARENTHESES),
    # the end where an operand must come
    (b"#", "", INCOMPLETE),
    (b"", "", INCOMPLETE),
    (b" \n#", "", INCOMPLETE),
    (b"1+#", "1", INCOMPLETE),
    (b"3-", "3", INCOMPLETE),
    (b"(#", "", INCOMPLETE),
    (b"1+(#", "1", INCOMPLETE),
    (b"(1+2)*(", "12+", INCOMPLETE),
    # division by zero is reported after the postfix form
    (b"1/0#", "10/", DIVISION_BY_ZERO),
    (b"5/(3-3)+1#", "533-/1+", DIVISION_BY_ZERO),
    # wrapping 32-bit arithmetic
    (b"2*8*8*8*8*8*8*8*8*8*8/(0-1)#", "28*8*8*8*8*8*8*8*8*8*01-/", -2147483648),
    (b"2*8*8*8*8*8*8*8*8*8*8#", "28*8*8*8*8*8*8*8*8*8*", -2147483648),
    (b"2*8*8*8*8*8*8*8*8*8*8-1#", "28*8*8*8*8*8*8*8*8*8*1-", 2147483647),
    (b"0-7/2#", "072/-", -3),
]


# With --letters a letter is an operand, printed as a digit is; an
# expression with one is converted and not evaluated, which ends well.
LETTER_CASES = [
    (b"a+b*(c-d)-e/f#", "abcd-*+ef/-", CONVERTED),
    (b"2*x+(Y-1)/3#", "2x*Y1-3/+", CONVERTED),
    (b"a/0#", "a0/", CONVERTED),  # nothing is divided
    (b"z#", "z", CONVERTED),
    (b" a +\n b#", "ab+", CONVERTED),
    (b"a+b", "ab+", CONVERTED),
    (b"a#b+", "a", CONVERTED),
    # a letter stands where an operand may, as a digit does
    (b"ab#", "a", WRONG),
    (b"a2#", "a", WRONG),
    (b"2a#", "2", WRONG),
    (b"(a)b#", "a", WRONG),
    (b"a+#", "a", INCOMPLETE),
    (b"(a+b#", "ab+", PARENTHESES),
    (b"a+?#", "a", WRONG),
    ("a+ｂ#".encode(), "a", WRONG),  # a full-width letter is no ASCII letter
    (b"a+b=", "ab", WRONG),
]


def expected(postfix, result):
    if result == CONVERTED:
        return postfix + result, 0
    if isinstance(result, str):
        return postfix + result, 1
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
            for stdin, postfix, result in [(b"1+2*3#", "123*+", 7), (b"1/0#", "10/", DIVISION_BY_ZERO),
                                           (b"1++2#", "1", WRONG), (b"(1+2#", "12+", PARENTHESES),
                                           (b"1+#", "1", INCOMPLETE)]:
                with self.subTest(program=program, stdin=stdin):
                    text, status = expected(postfix, result)
                    out = transcript.run(program, stdin, locale=transcript.GBK_LOCALE)
                    self.assertEqual(out, (transcript.to_gbk(text), status))

    def test_letters_are_operands_with_the_option(self):
        for program in PROGRAMS:
            for stdin, postfix, result in LETTER_CASES:
                with self.subTest(program=program, stdin=stdin):
                    text, status = expected(postfix, result)
                    self.assertEqual(transcript.run(program, stdin, args=["--letters"]),
                                     (text.encode(), status))
        # in GBK too
        text, status = expected("abcd-*+ef/-", CONVERTED)
        self.assertEqual(transcript.run(PROGRAMS[0], b"a+b*(c-d)-e/f#", args=["--letters"],
                                        locale=transcript.GBK_LOCALE),
                         (transcript.to_gbk(text), status))

    def test_the_option_changes_nothing_without_letters(self):
        # standard output and the status byte for byte; standard error too
        # where nothing is malformed (the notes of a wraparound, a division
        # by zero): the diagnostic of a fault names letters among what may
        # stand there
        for stdin, _, result in CASES:
            if any(chr(c).isascii() and chr(c).isalpha() for c in stdin):
                continue
            with self.subTest(stdin=stdin):
                plain = subprocess.run(transcript.WRAPPER + [PROGRAMS[0]], input=stdin,
                                       capture_output=True, env=transcript.environment())
                letters = subprocess.run(transcript.WRAPPER + [PROGRAMS[0], "--letters"],
                                         input=stdin, capture_output=True,
                                         env=transcript.environment())
                self.assertEqual((letters.stdout, letters.returncode),
                                 (plain.stdout, plain.returncode))
                if result == DIVISION_BY_ZERO or not isinstance(result, str):
                    self.assertEqual(letters.stderr, plain.stderr)

    def test_long_expression(self):
        # far past any fixed buffer: 1+1+...+1 with 100,000 operands
        stdin = b"+".join([b"1"] * 100000) + b"#"
        text, status = expected("1" + "1+" * 99999, 100000)
        self.assertEqual(transcript.run(PROGRAMS[0], stdin), (text.encode(), status))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
