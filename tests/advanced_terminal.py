"""The advanced calculator at a terminal, driven as a person would: what it
prints must be on the screen before it waits for the next keys."""

import os
import select
import subprocess
import sys
import termios
import unittest

PROGRAM = sys.argv[1]
LABEL = "中缀表达式：    ->".encode()


class Terminal:
    def __init__(self, program):
        self.master, slave = os.openpty()
        env = dict(os.environ, LC_ALL="C.UTF-8")
        self.process = subprocess.Popen([program], stdin=slave, stdout=slave, stderr=slave,
                                        env=env, start_new_session=True)
        os.close(slave)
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

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()
        os.close(self.master)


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

    def test_end_of_input_at_the_prompt(self):
        term = self.term
        term.wait_for(LABEL)
        term.type(bytes([termios.tcgetattr(term.master)[6][termios.VEOF][0]]))
        self.assertEqual(term.process.wait(timeout=10), 0)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
