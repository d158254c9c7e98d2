"""Memory that runs out, one allocation at a time: each of the first
allocations of a run is made to fail in turn, on pipes and at a terminal
with the line editor, for both programs. Every run gives the right answer,
or says that memory ran out and exits with status 1; none ends by a signal
or hangs, and the terminal is left as it was found.

  out_of_memory.py PRELOAD BASIC ADVANCED
"""

import os
import select
import subprocess
import sys
import tempfile
import termios
import time
import unittest

import transcript

PRELOAD, BASIC, ADVANCED = sys.argv[1:4] if __name__ == "__main__" else (None, None, None)
# A run takes fewer allocations than this, the line editor's and the
# terminal description's included.
ALLOCATIONS = 201
MESSAGE = "\n错误：内存不足\n"
# (program, what is typed, what the answer shows)
CASES = [("basic", b"1+2#\n", "12+\n结果为：3"),
         ("advanced", b"1+2=\n", " 1.000000 2.000000 +    （已转换为后缀表达式）\n\n->运算结果为：3.000000")]


def programs():
    return {"basic": BASIC, "advanced": ADVANCED}


class Failing:
    """The environment that makes allocation `n` fail, and what asked for it."""

    def __init__(self, n, locale=transcript.UTF8_LOCALE):
        self.report = tempfile.NamedTemporaryFile(delete=False)
        self.report.close()
        os.unlink(self.report.name)
        self.env = dict(transcript.environment(locale), LD_PRELOAD=PRELOAD,
                        MORVEL_FAIL_ALLOCATION=str(n), MORVEL_FAIL_REPORT=self.report.name)

    def asker(self):
        """The file of the program or library that asked; None when no
        allocation failed, as the run took fewer."""
        try:
            with open(self.report.name) as f:
                return f.read()
        except FileNotFoundError:
            return None
        finally:
            if os.path.exists(self.report.name):
                os.unlink(self.report.name)


def at_terminal(program, typed, env, answer):
    """The screen and the exit status of `program` at a pseudo-terminal,
    with `typed` typed and then, once `answer` shows, Ctrl-D, and whether
    the terminal's modes were left as found; a status of None if it hangs.
    Keys are typed once the line editor reads them (or after a while, if
    it never does): keys typed before would reach the terminal's own line
    editing, and Ctrl-D would then come to the editor as a character."""
    master, slave = os.openpty()
    modes = termios.tcgetattr(slave)
    try:
        child = subprocess.Popen([program], stdin=slave, stdout=slave, stderr=slave, env=env,
                                 start_new_session=True)
        keys = [typed, b"\x04"]
        screen, start = b"", time.monotonic()
        while child.poll() is None and time.monotonic() < start + 20:
            if select.select([master], [], [], 0.01)[0]:
                screen += os.read(master, 65536)
            editing = not termios.tcgetattr(slave)[3] & termios.ICANON
            waited = time.monotonic() > start + 5
            if keys and (editing or waited) and (len(keys) == 2 or answer in screen):
                os.write(master, keys.pop(0))
        while select.select([master], [], [], 0)[0]:
            screen += os.read(master, 65536)
        if child.poll() is None:
            child.kill()
            child.wait()
            return screen, None, True
        return screen, child.returncode, termios.tcgetattr(slave) == modes
    finally:
        os.close(master)
        os.close(slave)


class OutOfMemory(unittest.TestCase):
    def check(self, status, shown, answer, message):
        """The answer and status 0, or the message and status 1; at a
        terminal the echo of what was typed may come after the message."""
        self.assertIsNotNone(status, f"hangs: {shown[-300:]!r}")
        self.assertIn(status, (0, 1), "ends by a signal" if status < 0 else "")
        self.assertIn(message if status == 1 else answer, shown)

    def test_on_pipes(self):
        for name, typed, answer in CASES:
            for locale in (transcript.UTF8_LOCALE, transcript.GBK_LOCALE):
                gbk = locale == transcript.GBK_LOCALE
                encode = transcript.to_gbk if gbk else str.encode
                for n in range(1, ALLOCATIONS):
                    with self.subTest(program=name, locale=locale, n=n):
                        failing = Failing(n, locale)
                        done = subprocess.run([programs()[name]], input=typed, capture_output=True,
                                              env=failing.env, timeout=60)
                        if failing.asker() is None:
                            break  # the whole run took fewer allocations
                        self.check(done.returncode, done.stdout + done.stderr, encode(answer),
                                   encode(MESSAGE))
                        if done.returncode == 1:
                            self.assertTrue(done.stderr.endswith(encode(MESSAGE)))

    def test_while_a_table_is_drawn(self):
        # After the result, memory that runs out for the table says so; the
        # result stands, with status 1.
        table_message = "\n错误：内存不足，无法列出步骤表格\n"
        for name, typed, answer in CASES:
            told = 0
            for n in range(1, 1000):
                with self.subTest(program=name, n=n):
                    failing = Failing(n)
                    done = subprocess.run([programs()[name], "--steps"], input=typed,
                                          capture_output=True, env=failing.env, timeout=60)
                    if failing.asker() is None:
                        break
                    self.assertIn(done.returncode, (0, 1))
                    if done.returncode == 1 and answer.encode() in done.stdout:
                        self.assertTrue(done.stderr.endswith(table_message.encode()),
                                        done.stderr[-100:])
                        told += 1
            self.assertGreater(told, 0)

    def test_at_a_terminal_with_the_line_editor(self):
        crlf = lambda text: text.replace("\n", "\r\n").encode()
        for name, typed, answer in CASES:
            for locale in (transcript.UTF8_LOCALE, transcript.ZH_UTF8_LOCALE):
                for n in range(1, ALLOCATIONS):
                    with self.subTest(program=name, locale=locale, n=n):
                        failing = Failing(n, locale)
                        screen, status, modes_kept = at_terminal(
                            programs()[name], typed.replace(b"\n", b"\r"), failing.env,
                            crlf(answer))
                        if failing.asker() is None:
                            break
                        self.check(status, screen, crlf(answer), crlf(MESSAGE))
                        self.assertTrue(modes_kept)

if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1] + sys.argv[4:])
