"""Both calculators on inputs far larger than a person types: a million
nested parentheses and an expression of ten million characters."""

import os
import resource
import subprocess
import sys
import unittest

import transcript
from advanced_transcripts import result, session
from basic_transcripts import expected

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
        text, status = expected("2" + "(" * DEPTH, -8)
        self.assertEqual(transcript.run(BASIC, b"(" * DEPTH + b"2"), (text.encode(), status))

    def test_ten_million_characters(self):
        expression = b"1+" * (TERMS - 1) + b"1"
        text, status = expected("1" + "1+" * (TERMS - 1), TERMS)
        self.assertEqual(transcript.run(BASIC, expression + b"#"), (text.encode(), status))
        echo = " 1.000000" + " 1.000000 +" * (TERMS - 1)
        self.assertEqual(transcript.run(ADVANCED, expression + b"=\n"),
                         (session(result(echo, "%d.000000" % TERMS)).encode(), 0))

    @unittest.skipIf("ASAN_OPTIONS" in os.environ, "the sanitizers need the address space")
    def test_memory_runs_out(self):
        # 200 MB of operands with 100 MB of address space: the postfix text
        # cannot be kept, and the program says so instead of crashing.
        limit = 100 << 20
        done = subprocess.run(
            [BASIC], input=b"1" * (2 * limit), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
            env=dict(os.environ, LC_ALL="C.UTF-8"), timeout=120,
            preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_AS, (limit, limit)))
        self.assertEqual((done.stderr.decode(), done.returncode), ("\n错误：内存不足\n", 1))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
