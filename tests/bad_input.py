"""Whatever the bytes, both calculators give the defined output, never crash
and never hang; a failed write or read is never reported as success; and
the basic calculator leaves what follows its '#' to the next reader."""

import contextlib
import os
import subprocess
import sys
import tempfile
import time
import unittest

import transcript
from advanced_transcripts import BANNER, PROMPT, WRONG as ADVANCED_WRONG, result, session
from advanced_transcripts import unfinished
from basic_transcripts import INCOMPLETE, PARENTHESES, WRONG, expected

BASIC, ADVANCED = sys.argv[1:3] if __name__ == "__main__" else (None, None)

# (input, postfix form, result or message) for the basic calculator: every
# byte that is no symbol of an expression is a wrong one.
BASIC_CASES = [
    (b"\x00\x00#", "", WRONG),
    (b"\xff\xfe#", "", WRONG),
    (b"\xc3\x28#", "", WRONG),           # invalid UTF-8
    (b"1+\x81\x7f#", "1", WRONG),        # invalid GBK
    (b"1+2\r\n#", "12+", 3),            # CR LF
    (b"\x01*\x1b#", "", WRONG),          # control characters
    (b"7" * 100000 + b"#", "7", WRONG),
    (b"1e999999#", "1", WRONG),
    (b"", "", INCOMPLETE),
    (b"(1+", "1", INCOMPLETE),            # input ends inside an expression
    (b"(1+2", "12+", PARENTHESES),
    (b"12", "1", WRONG),
]

# (input, what the advanced calculator prints after the prompt labels)
ADVANCED_CASES = [
    (b"\x00\n", [ADVANCED_WRONG]),
    (b"1+\x00=\n", [" 1.000000" + ADVANCED_WRONG]),
    (b"\xff\xfe=\n", [ADVANCED_WRONG]),
    (b"\xc3\x28=\n", [ADVANCED_WRONG]),
    (b"\x81\x7f=\n", [ADVANCED_WRONG]),
    (b"1+1=\r\n2=\r\n", [result(" 1.000000 1.000000 +", "2.000000"), result(" 2.000000", "2.000000")]),
    (b"1\r+\r1\r=\r\n", [result(" 1.000000 1.000000 +", "2.000000")]),
    (b"\x01\x02=\n", [ADVANCED_WRONG]),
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
    """Output and status: a None answer means the input ended inside the
    expression before it."""
    if answers and answers[-1] is None:
        return unfinished(*answers[:-1]), 1
    return session(*answers), 0


class BadInput(unittest.TestCase):
    def test_basic(self):
        for stdin, postfix, value in BASIC_CASES:
            with self.subTest(stdin=stdin[:20]):
                text, status = expected(postfix, value)
                self.assertEqual(transcript.run(BASIC, stdin), (text.encode(), status))

    def test_advanced(self):
        for stdin, answers in ADVANCED_CASES:
            with self.subTest(stdin=stdin[:20]):
                text, status = advanced_output(answers)
                self.assertEqual(transcript.run(ADVANCED, stdin), (text.encode(), status))


@contextlib.contextmanager
def endless(source):
    """An input that never ends: a device, or the output of a command."""
    if source.startswith("/"):
        with open(source, "rb") as device:
            yield device
        return
    feeder = subprocess.Popen(source.split(), stdout=subprocess.PIPE)
    try:
        yield feeder.stdout
    finally:
        feeder.stdout.close()
        feeder.kill()
        feeder.wait()


# Bytes that make no character, alone and among good ones: each run of
# them is one symbol, which both streams show by its escapes.
MALFORMED = [
    b"\xe4\xb8",                           # cut short
    b"\xc0\xaf", b"\xe0\x80\xaf",          # overlong forms
    b"\xed\xa0\x80",                       # a surrogate
    b"\xf4\x90\x80\x80",                   # above U+10FFFF
    b"\x80\xbf", b"\xfe\xff",              # continuation bytes alone, bytes never used
    "中".encode() + b"\xe4\xb8\xed\xa0\x80" + "中".encode(),
    b"\xa2\xa0", "中".encode("gbk") + b"\xd6",  # a pair GBK lacks, a GBK character cut
    b"\x81\x30\x81\x30",                   # GB18030's four bytes
]

STEPS = [(), ("--steps",), ("--steps=tsv",), ("--steps=markdown",)]


def run_both(program, stdin, locale, args=()):
    """Standard output, standard error (both as bytes) and exit status."""
    done = subprocess.run(transcript.WRAPPER + [program] + list(args), input=stdin,
                          capture_output=True, env=transcript.environment(locale), timeout=120)
    return done.stdout, done.stderr, done.returncode


def all_characters(data, locale):
    """Whether iconv reads every byte as part of a character of the locale's
    encoding."""
    codeset = "GBK" if locale == transcript.GBK_LOCALE else "UTF-8"
    return subprocess.run(["iconv", "-f", codeset, "-t", "UTF-32"], input=data,
                          capture_output=True).returncode == 0


class Malformed(unittest.TestCase):
    def test_every_byte_written_is_a_character_or_an_escape(self):
        # Under the memory checker a third of the table, without and with
        # the text tables: the sanitizer build runs it whole.
        sample = slice(None, None, 3) if transcript.WRAPPER else slice(None)
        steps = STEPS[:2] if transcript.WRAPPER else STEPS
        for locale in (transcript.UTF8_LOCALE, transcript.GBK_LOCALE):
            for bad in MALFORMED[sample]:
                for program, stdin in [(BASIC, b"1+" + bad + b"2#"), (BASIC, bad + b"#"),
                                       (ADVANCED, b"1+" + bad + b"2=\n"),
                                       (ADVANCED, b"3*(" + bad + b")=\n1=\n")]:
                    for args in steps:
                        with self.subTest(locale=locale, stdin=stdin, program=program, args=args):
                            out, err, _ = run_both(program, stdin, locale, args)
                            self.assertTrue(all_characters(out, locale), out)
                            self.assertTrue(all_characters(err, locale), err)

    def test_a_run_of_bytes_is_one_symbol_in_the_sentence_and_the_cells(self):
        unknown = "本计算器不认识“{0}”：只能用数、+ - * /、括号和结尾的 =。"
        cases = [
            (ADVANCED, b"1+\xe4\xb82=\n", transcript.UTF8_LOCALE, (),
             "第 1 行第 3 个字符“\\xE4\\xB8”：" + unknown.format("\\xE4\\xB8") + "\n"),
            (ADVANCED, b"1+\xa2\xa0=\n", transcript.GBK_LOCALE, (),
             "第 1 行第 3 个字符“\\xA2\\xA0”：" + unknown.format("\\xA2\\xA0") + "\n"),
            (ADVANCED, b"1+\x81\x30\x81\x30=\n", transcript.GBK_LOCALE, (),
             "第 1 行第 3 个字符“\\x81\\x30\\x81\\x30”：" +
             unknown.format("\\x81\\x30\\x81\\x30") + "\n"),
            (ADVANCED, b"1+\xed\xa0\x80=\n", transcript.UTF8_LOCALE, ("--steps=tsv",),
             "3\t# +\t1\t\\xED\\xA0\\x80\t第 3 个字符 \\xED\\xA0\\x80：" +
             unknown.format("\\xED\\xA0\\x80") + "\n"),
            (BASIC, b"1+\xf4\x90\x80\x80#", transcript.UTF8_LOCALE, ("--steps=markdown",),
             "| 3 | # + | 1 | \\\\xF4\\\\x90\\\\x80\\\\x80 | 第 3 个字符 \\\\xF4\\\\x90\\\\x80\\\\x80："
             "本计算器不认识“\\\\xF4\\\\x90\\\\x80\\\\x80”：只能用数字 0 至 9、+ - \\* /、括号和结尾的 #。 |\n"),
        ]
        for program, stdin, locale, args, line in cases:
            with self.subTest(stdin=stdin, args=args):
                out, err, _ = run_both(program, stdin, locale, args)
                shown = (out if args else err).decode("gbk" if locale == transcript.GBK_LOCALE
                                                      else "utf-8")
                self.assertIn("\n" + line, "\n" + shown)


class WriteFailure(unittest.TestCase):
    MESSAGE = "错误：无法写入标准输出\n"

    def test_endless_input_stops_at_the_failed_write(self):
        # After a wrong symbol the basic calculator reads on to the '#'; what
        # it printed before is written as it waits, and that write fails.
        for program, source in [(BASIC, "yes 1+"), (BASIC, "yes 1x"), (ADVANCED, "/dev/zero"),
                                (ADVANCED, "yes 1+")]:
            with self.subTest(program=program, source=source):
                with endless(source) as stdin, open("/dev/full", "wb") as full:
                    err, status = transcript.run(program, stdin, stdout=full, timeout=60)
                self.assertEqual((err.decode(), status), (self.MESSAGE, 1))

    def test_full_output_fails_with_a_message(self):
        for program, stdin in [(BASIC, b"1+2#"), (BASIC, b"1/0#"), (BASIC, b""),
                               (ADVANCED, b"1+2=\n"), (ADVANCED, b""),
                               (ADVANCED, b"1+2=\n" * 100000)]:
            with self.subTest(program=program, stdin=stdin[:10]):
                with open("/dev/full", "wb") as full:
                    err, status = transcript.run(program, stdin, stdout=full)
                self.assertEqual((err.decode(), status), (self.MESSAGE, 1))

    def test_message_after_the_transcript_on_a_line_of_its_own(self):
        # tsv tables fail on standard output; the transcript, on standard
        # error, ends with the result line left open
        for program, stdin, last in [(BASIC, b"1+2#", "结果为：3"),
                                     (ADVANCED, b"1+2=\n", "\n请正确输入算术式")]:
            with self.subTest(program=program):
                with open("/dev/full", "wb") as full:
                    err, status = transcript.run(program, stdin, stdout=full,
                                                 args=["--steps=tsv"])
                err = err.decode()
                self.assertEqual(status, 1)
                self.assertIn(last, err)
                self.assertTrue(err.endswith("\n" + self.MESSAGE), err[-80:])

    def test_message_in_gbk(self):
        with open("/dev/full", "wb") as full:
            err, status = transcript.run(BASIC, b"1#", locale=transcript.GBK_LOCALE, stdout=full)
        self.assertEqual((err, status), (transcript.to_gbk(self.MESSAGE), 1))


class ReadFailure(unittest.TestCase):
    MESSAGE = "错误：无法读取标准输入\n"

    def test_read_error_is_not_the_end_of_input(self):
        # both streams in one, as 2>&1 makes them: the message comes last,
        # on a line of its own, with no empty line before it
        shown = {BASIC: "", ADVANCED: BANNER + PROMPT + "\n"}
        for program in (BASIC, ADVANCED):
            for name, stdin, popen in [("closed", None, {"preexec_fn": lambda: os.close(0)}),
                                       ("directory", os.open("/", os.O_RDONLY), {})]:
                with self.subTest(program=program, stdin=name):
                    try:
                        out, status = transcript.run(program, stdin, stderr=subprocess.STDOUT,
                                                     **popen)
                    finally:
                        if stdin is not None:
                            os.close(stdin)
                    self.assertEqual((out.decode(), status), (shown[program] + self.MESSAGE, 1))

    def test_non_blocking_input_waits_for_the_rest(self):
        cases = [(BASIC, b"1+", b"2#", expected("12+", 3)[0]),
                 (ADVANCED, b"1+", b"2=\n", session(result(" 1.000000 2.000000 +", "3.000000")))]
        for program, first, rest, want in cases:
            with self.subTest(program=program):
                readable, writable = os.pipe()
                os.set_blocking(readable, False)
                child = subprocess.Popen(transcript.WRAPPER + [program], stdin=readable,
                                         stdout=subprocess.PIPE, env=transcript.environment())
                os.close(readable)
                os.write(writable, first)
                time.sleep(0.2)  # the program finds no input for a while
                with contextlib.suppress(BrokenPipeError):  # it may have stopped reading
                    os.write(writable, rest)
                os.close(writable)
                out, _ = child.communicate(timeout=60)
                self.assertEqual((out.decode(), child.returncode), (want, 0))


class AfterTheEnd(unittest.TestCase):
    def test_seekable_input_is_left_just_after_the_hash_or_the_fault(self):
        cases = [(b"1+2#rest\n", "12+", 3, b"rest\n"),
                 (b"7+" * 50000 + b"7#tail", "77+" + "7+" * 49999, 350007, b"tail"),  # past the first buffer
                 (b"#", "", INCOMPLETE, b""),
                 (b"1+2", "12+", 3, b""),
                 # a fault stops the reading just after the symbol at fault,
                 # all of its bytes
                 (b"1++2#rest", "1", WRONG, b"2#rest"),
                 (b"(1+2#)\n", "12+", PARENTHESES, b")\n"),
                 (b"1+2)#)", "12+", PARENTHESES, b"#)"),
                 (b"1+x" + b"7" * 100000 + b"#tail", "1", WRONG, b"7" * 100000 + b"#tail"),
                 ("1（2#".encode(), "1", WRONG, b"2#"),
                 ("1（2#".encode("gbk"), "1", WRONG, b"2#"),
                 (b"1\xe4\xb8", "1", WRONG, b""),  # a character cut short by the end
                 (b"1\xe42#", "1", WRONG, b"2#"),   # a lead byte without its others
                 # bytes that make no character: all of them, up to the next
                 # that starts one
                 (b"1\xff\xe4\xb8" + "中#".encode(), "1", WRONG, "中#".encode()),
                 (b"1 2", "1", WRONG, b"")]
        for stdin, postfix, value, rest in cases:
            with self.subTest(stdin=stdin[:10]):
                with tempfile.TemporaryFile(buffering=0) as file:
                    file.write(stdin)
                    file.seek(0)
                    gbk = stdin == "1（2#".encode("gbk")
                    out, status = transcript.run(
                        BASIC, file, transcript.GBK_LOCALE if gbk else transcript.UTF8_LOCALE)
                    self.assertEqual((out.decode("gbk" if gbk else "utf-8"), status),
                                     expected(postfix, value))
                    self.assertEqual(file.read(), rest)

    def test_endless_input_is_answered_at_its_first_fault(self):
        with open(os.devnull, "wb") as sink:
            for source in ["/dev/zero"]:
                with open(source, "rb") as endless, self.subTest(source=source):
                    status = subprocess.run(transcript.WRAPPER + [BASIC], stdin=endless,
                                            stdout=sink, stderr=sink, timeout=60,
                                            env=transcript.environment()).returncode
                    self.assertEqual(status, 1)

    def test_open_pipe_is_not_waited_on_after_the_hash(self):
        child = subprocess.Popen(transcript.WRAPPER + [BASIC], stdin=subprocess.PIPE,
                                 stdout=subprocess.PIPE, env=transcript.environment())
        try:
            child.stdin.write(b"1+2#rest")
            child.stdin.flush()
            child.wait(timeout=60)
            self.assertEqual((child.stdout.read().decode(), child.returncode), expected("12+", 3))
        finally:
            child.kill()
            child.stdin.close()
            child.stdout.close()


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
