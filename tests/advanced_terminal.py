"""The advanced calculator at a terminal, driven as a person would: what it
prints must be on the screen before it waits for the next keys."""

import fcntl
import os
import select
import struct
import subprocess
import sys
import termios
import time
import unittest

import transcript

PROGRAM = sys.argv[1] if __name__ == "__main__" else None
LABEL = "中缀表达式：    ->".encode()


class Terminal:
    def __init__(self, program, locale="C.UTF-8", env=None, shell=None, stdin=None,
                 columns=None):
        """Runs `program` in `locale` (None: no locale variable at all) with
        `env` added; or the shell script `shell`, which finds the program
        in "$1". `stdin`: another terminal to read from. `columns`: the
        terminal's width, when it matters."""
        self.master, self.slave = os.openpty()
        if columns is not None:
            fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", 50, columns, 0, 0))
        self.modes_before = termios.tcgetattr(self.slave)
        env = dict({k: v for k, v in os.environ.items()
                    if not k.startswith("LC_") and k not in ("LANG", "LANGUAGE")}, **(env or {}))
        if locale is not None:
            env["LC_ALL"] = locale
        command = [program] if shell is None else ["sh", "-c", shell, "sh", program]
        # The terminal is the program's controlling terminal, so Ctrl-C
        # reaches it as a signal; another one read from is not.
        self.process = subprocess.Popen(
            command, stdin=self.slave if stdin is None else stdin, stdout=self.slave,
            stderr=self.slave, env=env, start_new_session=True, preexec_fn=lambda: fcntl.ioctl(1, termios.TIOCSCTTY, 0))
        self.screen = b""
        self.seen = 0

    def wait_for(self, text, timeout=10):
        """Reads the screen until `text` shows up after what was waited for
        before; fails if it does not."""
        while text not in self.screen[self.seen:]:
            ready, _, _ = select.select([self.master], [], [], timeout)
            if not ready:
                raise AssertionError(f"{text!r} not on the screen: {self.screen!r}")
            try:
                self.screen += os.read(self.master, 4096)
            except OSError:  # the program has gone and the terminal with it
                raise AssertionError(f"{text!r} not on the screen: {self.screen!r}")
        self.seen = self.screen.index(text, self.seen) + len(text)

    def type(self, keys):
        os.write(self.master, keys)

    def wait_for_line_editor(self, timeout=10):
        transcript.wait_for_line_editor(self.slave, timeout)

    def child(self):
        """The pid of the program that the shell started."""
        with open(f"/proc/{self.process.pid}/task/{self.process.pid}/children") as f:
            return int(f.read().split()[0])

    def modes(self):
        return termios.tcgetattr(self.slave)

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()
        os.close(self.master)
        os.close(self.slave)


class AtATerminal(unittest.TestCase):
    def setUp(self):
        self.term = Terminal(PROGRAM)
        self.addCleanup(self.term.close)

    def test_prompt_echo_result_and_next_prompt(self):
        term = self.term
        term.wait_for("欢迎使用".encode())
        term.wait_for(LABEL)
        term.type(b"6+(4-2)*3+9/3=\r")
        term.wait_for(b"6+(4-2)*3+9/3=\r\n")  # the terminal's own echo
        term.wait_for(" 6.000000 4.000000 2.000000 - 3.000000 * + 9.000000 3.000000 / +"
                      "    （已转换为后缀表达式）\r\n\r\n->运算结果为：15.000000".encode())
        term.wait_for("\r\n请正确输入算术式".encode())
        term.wait_for(LABEL)

    def test_echo_of_a_line_shows_before_the_expression_ends(self):
        term = self.term
        term.wait_for(LABEL)
        term.type(b"1 +\r")
        term.wait_for(b" 1.000000")
        term.type(b"2 =\r")
        term.wait_for("运算结果为：3.000000".encode())


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
