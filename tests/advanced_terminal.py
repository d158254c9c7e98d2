"""The advanced calculator at a terminal, driven as a person would: what it
prints must be on the screen before it waits for the next keys."""

import fcntl
import os
import select
import struct
import subprocess
import sys
import tempfile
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
        self.typed_at = 0  # the screen's length when keys were last typed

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

    def wait_for_read(self, timeout=10):
        """Reads the screen until it ends with the label that each read of
        the advanced calculator draws, drawn since keys were last typed, and
        its line editor reads: keys typed then are the next line's, and not
        typed while the terminal's own line editing is on, which the line
        editor may flush as it takes the terminal."""
        end = time.monotonic() + timeout
        while not (self.screen.endswith(b"->") and len(self.screen) > self.typed_at):
            if not select.select([self.master], [], [], max(0.0, end - time.monotonic()))[0]:
                raise AssertionError(f"no label to read after: {self.screen[-200:]!r}")
            self.screen += os.read(self.master, 65536)
        self.wait_for_line_editor()

    def type(self, keys):
        self.typed_at = len(self.screen)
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



# Expressions typed one line at a time, each fault's place as a diagnostic
# in words tells it (standard error in a file) at a terminal and from a pipe.
# At a terminal lines count within the expression, from the line the prompt
# asked for; from a pipe they count the input's, as scripts rely on.
TYPED = ["1+2=", "3+#=", "(1+", "2*", "x)=", "", "4?="]
AT_A_TERMINAL = ["第 1 行第 3 个字符“#”", "第 3 行第 1 个字符“x”", "第 2 行第 2 个字符“?”"]
FROM_A_PIPE = ["第 2 行第 3 个字符“#”", "第 5 行第 1 个字符“x”", "第 7 行第 2 个字符“?”"]


def places(errors):
    return [line.split("：")[0] for line in errors.splitlines()]


class LineNumbers(unittest.TestCase):
    def test_at_a_terminal_each_expression_counts_from_its_first_line(self):
        with tempfile.NamedTemporaryFile() as errors:
            term = Terminal(PROGRAM, shell='exec "$1" 2>' + errors.name)
            self.addCleanup(term.close)
            for line in TYPED:
                term.wait_for_read()
                term.type(line.encode() + b"\r")
            term.wait_for_read()
            term.type(b"\x04")
            term.process.wait(10)
            told = errors.read().decode()
        self.assertEqual(places(told), AT_A_TERMINAL)
        # what the diagnostic says, but for its line, is what a pipe says
        piped = subprocess.run([PROGRAM], input="".join(t + "\n" for t in TYPED).encode(),
                               capture_output=True, env=transcript.environment()).stderr.decode()
        for at_terminal, from_pipe in zip(told.splitlines(), piped.splitlines()):
            self.assertEqual(at_terminal.split("：", 1)[1], from_pipe.split("：", 1)[1])

    def test_from_a_pipe_lines_count_through_the_input(self):
        for newline in ["\n", "\r\n"]:
            with self.subTest(newline=repr(newline)):
                stdin = "".join(t + newline for t in TYPED).encode()
                done = subprocess.run([PROGRAM], input=stdin, capture_output=True,
                                      env=transcript.environment())
                self.assertEqual(places(done.stderr.decode()), FROM_A_PIPE)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
