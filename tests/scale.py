"""Both calculators on inputs far larger than a person types: a million
nested parentheses, an expression of ten million characters, and such
inputs with too little memory for them."""

import os
import resource
import subprocess
import sys
import unittest

import transcript
from advanced_transcripts import BANNER, PROMPT, result, session
from basic_transcripts import PARENTHESES, expected

BASIC, ADVANCED = sys.argv[1], sys.argv[2]
DEPTH = 1_000_000
TERMS = 5_000_000  # "1+1+...+1": ten million characters


class Scale(unittest.TestCase):
    def test_nested_parentheses(self):
        nested = b"(" * DEPTH + b"1" + b")" * DEPTH
        text, status = expected("1", 1)
        self.assertEqual(transcript.run(BASIC, nested + b"#"), (text.encode(), status))
        self.assertEqual(transcript.run(ADVANCED, nested + b"=\n"),
                         (session(result(" 1.000000", "1.000000")).encode(), 0))

    def test_unclosed_parentheses(self):
        # every '(' is still on the operator stack when the input ends
        text, status = expected("2", PARENTHESES)
        self.assertEqual(transcript.run(BASIC, b"(" * DEPTH + b"2"), (text.encode(), status))

    def test_ten_million_characters(self):
        expression = b"1+" * (TERMS - 1) + b"1"
        text, status = expected("1" + "1+" * (TERMS - 1), TERMS)
        self.assertEqual(transcript.run(BASIC, expression + b"#"), (text.encode(), status))
        echo = " 1.000000" + " 1.000000 +" * (TERMS - 1)
        self.assertEqual(transcript.run(ADVANCED, expression + b"=\n"),
                         (session(result(echo, "%d.000000" % TERMS)).encode(), 0))

    @unittest.skipIf("ASAN_OPTIONS" in os.environ or transcript.WRAPPER,
                     "the memory checkers need the address space")
    def test_memory_runs_out(self):
        # With 16 MB of address space memory runs out within a megabyte or
        # two of stack nodes, or ten of text. Both streams go into one, as
        # 2>&1 makes them: what was shown comes first, then the message.
        limit = 16 << 20
        message = "\n错误：内存不足\n"
        intro = BANNER + PROMPT
        # (program, input, what is shown first, then any number of `unit`s)
        cases = [
            (BASIC, b"(" * 1_000_000 + b"1#", "", ""),  # the operator stack
            (BASIC, b"1+(" * 1_000_000 + b"1#", "", "1"),  # ... with operands on the way
            (BASIC, b"1+" * 5_000_000 + b"1#", "1", "1+"),  # the postfix text
            (ADVANCED, b"(" * 1_000_000 + b"1=\n", intro, ""),
            (ADVANCED, b"1+(" * 1_000_000 + b"=\n", intro, " 1.000000"),
            (ADVANCED, b"1" * 10_000_000 + b"=\n", intro, ""),  # the text of a number
        ]
        for program, stdin, shown, unit in cases:
            with self.subTest(program=program, stdin=stdin[:6]):
                out, status = transcript.run(
                    program, stdin, stderr=subprocess.STDOUT,
                    preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_AS, (limit, limit)))
                self.assertEqual(status, 1)
                out = out.decode()
                self.assertTrue(out.startswith(shown) and out.endswith(message), out[-200:])
                rest = out[len(shown):-len(message)]
                # whole units, and maybe the start of one more
                self.assertEqual(rest, (unit * (len(rest) // len(unit) + 1))[:len(rest)]
                                 if unit else "")
    @unittest.skipIf("ASAN_OPTIONS" in os.environ or transcript.WRAPPER,
                     "the memory checkers need the address space")
    def test_the_rest_of_a_faulty_line_is_dropped_unkept(self):
        # 64 MB dropped after a fault, in 16 MB of address space: with the
        # tables or without, the next line is answered.
        limit = 16 << 20
        stdin = b"x" + b" " * (64 << 20) + b"\n1+2=\n"
        for args in [[], ["--steps"]]:
            with self.subTest(args=args):
                out, status = transcript.run(
                    ADVANCED, stdin, args=args,
                    preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_AS, (limit, limit)))
                self.assertEqual(status, 0)
                self.assertIn("->运算结果为：3.000000", out.decode())

if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
