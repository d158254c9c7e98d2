"""Whatever the bytes, both calculators give the defined output, never crash
and never hang; and a failed write is never reported as success."""

import sys
import unittest

import transcript
from advanced_transcripts import PROMPT, WRONG, result, session
from basic_transcripts import expected

BASIC, ADVANCED = sys.argv[1:3] if __name__ == "__main__" else (None, None)

# (input, postfix form, result) for the basic calculator: every byte that is
# not a token is an operand worth its signed value minus 48.
BASIC_CASES = [
    (b"\x00\x00#", "-48-48", -48),
    (b"\xff\xfe#", "-49-50", -50),
    (b"\xc3\x28#", "-109(", -8),          # invalid UTF-8
    (b"\x81\x7f#", "-17579", 79),         # invalid GBK
    (b"1+2\r\n#", "12-35-38+", -73),      # CR LF
    (b"\x01*\x1b#", "-47-21*", 987),      # control characters
    (b"7" * 100000 + b"#", "7" * 100000, 7),
    (b"1e999999#", "153999999", 9),
    (b"-1e999999#", "153999999-", 0),
    (b"1e-999999#", "153999999-", 0),
    (b"", "", 0),
    (b"(1+", "1+(", -8),                  # input ends inside an expression
    (b"12", "12", 2),
]

# (input, what the advanced calculator prints after the first prompt label);
# a None answer means the input ended inside that expression.
ADVANCED_CASES = [
    (b"\x00\n", [WRONG]),
    (b"1+\x00=\n", [" 1.000000" + WRONG]),
    (b"\xff\xfe=\n", [WRONG]),
    (b"\xc3\x28=\n", [WRONG]),
    (b"\x81\x7f=\n", [WRONG]),
    (b"1+1=\r\n2=\r\n", [result(" 1.000000 1.000000 +", "2.000000"), result(" 2.000000", "2.000000")]),
    (b"1\r+\r1\r=\r\n", [result(" 1.000000 1.000000 +", "2.000000")]),
    (b"\x01\x02=\n", [WRONG]),
    (b"1\x0b+\x0c1=\n", [result(" 1.000000 1.000000 +", "2.000000")]),
    (b"1" * 100000 + b"=\n", [result(" inf", "inf")]),
    (b"1e999999=\n", [result(" inf", "inf")]),
    (b"-1e999999=\n", [result(" -inf", "-inf")]),
    (b"1e-999999=\n", [result(" 0.000000", "0.000000")]),
    (b"", []),
    (b"(1+2*", [" 1.000000 2.000000", None]),
    (b"3*1.5e", [" 3.000000 1.500000", None]),
    (b"3*-", [" 3.000000", None]),
]


def advanced_output(answers):
    if answers and answers[-1] is None:
        return session(*answers[:-1], ended_in_line=True)
    return session(*answers)


class BadInput(unittest.TestCase):
    def test_basic(self):
        for stdin, postfix, value in BASIC_CASES:
            with self.subTest(stdin=stdin[:20]):
                text, status = expected(postfix, value)
                self.assertEqual(transcript.run(BASIC, stdin), (text.encode(), status))

    def test_advanced(self):
        for stdin, answers in ADVANCED_CASES:
            with self.subTest(stdin=stdin[:20]):
                self.assertEqual(transcript.run(ADVANCED, stdin),
                                 (advanced_output(answers).encode(), 0))


class WriteFailure(unittest.TestCase):
    MESSAGE = "错误：无法写入标准输出\n"

    def test_full_output_fails_with_a_message(self):
        for program, stdin in [(BASIC, b"1+2#"), (BASIC, b"1/0#"), (BASIC, b""),
                               (ADVANCED, b"1+2=\n"), (ADVANCED, b""),
                               (ADVANCED, b"1+2=\n" * 100000)]:
            with self.subTest(program=program, stdin=stdin[:10]):
                with open("/dev/full", "wb") as full:
                    err, status = transcript.run(program, stdin, stdout=full)
                self.assertEqual((err.decode(), status), (self.MESSAGE, 1))

    def test_message_in_gbk(self):
        with open("/dev/full", "wb") as full:
            err, status = transcript.run(BASIC, b"1#", locale=transcript.GBK_LOCALE, stdout=full)
        self.assertEqual((err, status), (transcript.to_gbk(self.MESSAGE), 1))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
