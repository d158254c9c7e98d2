"""Line editing and history at a terminal, as a person uses them: both
programs, through a pseudo-terminal, with Ctrl-C and signals."""

import fcntl
import os
import re
import signal
import subprocess
import sys
import termios
import time
import unittest

from advanced_terminal import LABEL, Terminal

BASIC, ADVANCED = sys.argv[1:3] if __name__ == "__main__" else (None, None)
LEFT, UP, BACKSPACE, CTRL_C, CTRL_D = b"\x1b[D", b"\x1b[A", b"\x7f", b"\x03", b"\x04"
RESULT = "运算结果为：".encode()
PROMPT = "\r\n请正确输入算术式".encode()
# The shell around the program shows how it ended and the terminal modes
# before and after.
SURVIVES = 'stty -g; "$1"; echo "survived $?"; stty -g'
STTY = re.compile(rb"[0-9a-f]+(?::[0-9a-f]+){20,}")


def rendered(screen):
    """The lines of a screen after carriage returns and backspaces, as a
    terminal shows them, without trailing spaces."""
    lines, line, column = [], [], 0
    for c in screen.decode(errors="replace"):
        if c == "\n":
            lines.append("".join(line).rstrip())
            line, column = [], 0
        elif c == "\r":
            column = 0
        elif c == "\b":
            column = max(column - 1, 0)
        else:
            line[column:column + 1] = [c]
            column += 1
    return lines + ["".join(line).rstrip()]


class LineEditing(unittest.TestCase):
    def start(self, program, **options):
        term = Terminal(program, **options)
        self.addCleanup(term.close)
        return term

    def ready(self, term, text=LABEL):
        """`text` is on the screen and the editor waits for keys."""
        term.wait_for(text)
        term.wait_for_line_editor()

    def end_with_ctrl_d(self, term):
        self.ready(term)
        term.type(CTRL_D)
        self.assertEqual(term.process.wait(timeout=10), 0)
        self.assertEqual(term.modes(), term.modes_before)

    def test_fix_a_typing_mistake_then_recall_the_line(self):
        term = self.start(ADVANCED)
        self.ready(term)
        # "1+9=": back over "9=", delete the '+', put '*' in its place
        term.type(b"1+9=" + LEFT + LEFT + BACKSPACE + b"*\r")
        term.wait_for(b" 1.000000 9.000000 *")
        term.wait_for(RESULT + b"9.000000")
        self.ready(term)
        term.type(UP + b"\r")
        term.wait_for(b"1*9=")
        term.wait_for(b" 1.000000 9.000000 *")
        term.wait_for(RESULT + b"9.000000")
        self.end_with_ctrl_d(term)

    def test_a_line_that_goes_on_starts_on_its_own_line_after_a_label(self):
        for locale in ("C.UTF-8", "C"):  # with the editor and without
            with self.subTest(locale=locale):
                term = self.start(ADVANCED, locale=locale)
                term.wait_for(LABEL)
                term.type(b"2 *\r")
                term.wait_for(b" 2.000000\r\n->")
                if locale == "C.UTF-8":
                    term.wait_for_line_editor()
                term.type(b"21=\r")
                term.wait_for(b"21=")
                term.wait_for(RESULT + b"42.000000")
                self.assertNotIn(b"2.00000021", term.screen)

    def test_a_failed_number_that_took_the_line_end_leaves_the_next_line_alone(self):
        # "in" takes the line's end with it: the next line is a new
        # expression after a new prompt, and Ctrl-C there ends the program
        wrong = "\r\n->符号输入错误，请您重新输入！\r\n".encode()
        for locale in ("C.UTF-8", "C"):  # with the editor and without
            with self.subTest(locale=locale):
                term = self.start(ADVANCED, locale=locale)
                self.ready(term) if locale == "C.UTF-8" else term.wait_for(LABEL)
                term.type(b"in\r")
                term.wait_for(wrong)  # then where and why, on standard error
                term.wait_for(PROMPT)
                term.wait_for(LABEL)
                if locale == "C.UTF-8":
                    term.wait_for_line_editor()
                term.type(b"5=\r")
                term.wait_for(RESULT + b"5.000000" + PROMPT)
                self.assertNotIn(b"\r\n->5=", term.screen)  # no continuation label
                term.wait_for(LABEL)
                if locale == "C.UTF-8":
                    term.wait_for_line_editor()
                    term.type(b"2*infi\r")
                    term.wait_for(b" 2.000000" + wrong)
                    term.wait_for(PROMPT)
                    self.ready(term)
                    term.type(CTRL_C)
                    self.assertEqual(term.process.wait(timeout=10), -signal.SIGINT)
                    self.assertEqual(term.modes(), term.modes_before)

    def test_ctrl_c_drops_the_expression_being_typed(self):
        # what came on earlier lines, then what is on the line at Ctrl-C
        for earlier, line in ((b"", b"1+"), (b"5*(\r", b"3+4"), (b"5*(\r", b""), (b"", b"17")):
            with self.subTest(earlier=earlier, line=line):
                term = self.start(ADVANCED)
                self.ready(term)
                if earlier:
                    term.type(earlier)
                    self.ready(term, b" 5.000000\r\n->")
                # the terminal drops keys not yet read when Ctrl-C comes
                term.type(line)
                term.wait_for(line)
                if line == b"17":  # the cursor away from the end of the line
                    term.type(LEFT)
                    term.wait_for(b"\b")
                term.type(CTRL_C)
                term.wait_for(b"\r\n" + PROMPT)
                self.ready(term)
                # a stack left over would change the result or the echo
                term.type(b"2*21=\r")
                term.wait_for(b" 2.000000 21.000000 *    ")
                term.wait_for(RESULT + b"42.000000")
                self.end_with_ctrl_d(term)

    def test_ctrl_c_on_an_empty_line_ends_and_leaves_the_terminal_as_it_was(self):
        for program in (ADVANCED, BASIC):
            with self.subTest(program=program):
                term = self.start(program)
                if program == ADVANCED:
                    self.ready(term)
                    term.type(b"1=\r")
                    term.wait_for(RESULT + b"1.000000")
                self.ready(term, b"" if program == BASIC else LABEL)
                term.type(CTRL_C)
                self.assertEqual(term.process.wait(timeout=10), -signal.SIGINT)
                self.assertEqual(term.modes(), term.modes_before)

    def test_a_signal_ends_the_program_alone_and_restores_the_terminal(self):
        cases = [(ADVANCED, s) for s in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT,
                                         signal.SIGUSR1, signal.SIGALRM)]
        cases += [(BASIC, signal.SIGTERM), (BASIC, signal.SIGALRM)]
        for program, sig in cases:
            with self.subTest(program=program, signal=sig.name):
                term = self.start(program, shell=SURVIVES)
                self.ready(term, b"" if program == BASIC else LABEL)
                os.kill(term.child(), sig)
                term.wait_for(f"survived {128 + sig}".encode())
                while len(STTY.findall(term.screen)) < 2:
                    term.wait_for(b"\n")
                before, after = STTY.findall(term.screen)
                self.assertEqual(before, after)
                self.assertEqual(term.process.wait(timeout=10), 0)
                self.assertEqual(term.modes(), term.modes_before)

    def test_a_stop_leaves_the_terminal_as_it_was_until_continued(self):
        # a shell with job control, as at a prompt: a stop in a group with
        # no parent outside it would be dropped
        term = self.start(ADVANCED, shell='stty -g; set -m; "$1"; echo "stopped $?"; stty -g; fg;'
                                          ' echo "survived $?"')
        self.ready(term)
        term.type(b"1+")
        term.wait_for(b"1+")
        os.kill(term.child(), signal.SIGTSTP)
        term.wait_for(f"stopped {128 + signal.SIGTSTP}".encode())
        while len(STTY.findall(term.screen)) < 2:
            term.wait_for(b"\n")
        before, stopped = STTY.findall(term.screen)
        self.assertEqual(before, stopped)
        term.wait_for(b"1+")  # the line drawn again
        term.wait_for_line_editor()
        term.type(b"2=\r")
        term.wait_for(RESULT + b"3.000000")
        self.ready(term)
        term.type(CTRL_D)
        term.wait_for(b"survived 0")
        self.assertEqual(term.modes(), term.modes_before)

    def test_a_plain_stop_and_continue_draws_the_line_once(self):
        # SIGSTOP cannot be caught: the shell takes the terminal back, and
        # the program finds it changed when it goes on
        term = self.start(ADVANCED, shell='set -m; "$1"; echo "stopped $?"; fg; echo "survived $?"')
        self.ready(term)
        term.type(b"1+")
        term.wait_for(b"1+")
        os.kill(term.child(), signal.SIGSTOP)
        term.wait_for(f"stopped {128 + signal.SIGSTOP}".encode())
        term.wait_for(b"1+")  # drawn again, after the shell's words
        term.wait_for_line_editor()
        term.type(b"2=\r")
        term.wait_for(RESULT + b"3.000000")
        after = term.screen[term.screen.index(b"stopped"):]
        self.assertEqual((after.count(b"1+"), after.count(b"2=")), (1, 1), after)
        self.ready(term)
        term.type(CTRL_D)
        term.wait_for(b"survived 0")

    def test_output_after_ctrl_d_starts_its_own_line(self):
        # the basic calculator's line that goes on has its label
        for program, typed, shown in ((BASIC, b"1+2*3\r", "->*+"),
                                      (ADVANCED, b"", LABEL.decode())):
            with self.subTest(program=program):
                term = self.start(program, shell='"$1"; echo "[$?]"')
                self.ready(term, b"" if program == BASIC else LABEL)
                if typed:
                    term.type(typed)
                    term.wait_for(b"123")
                    term.wait_for_line_editor()
                term.type(CTRL_D)
                term.wait_for(b"[0]")
                self.assertIn(shown, rendered(term.screen))

    def test_history_keeps_no_long_line(self):
        # "1+" k times and then "1=" or "11=": 4096 characters, or one more
        for k, last, value, kept in ((2047, b"1=", 2048, True), (2047, b"11=", 2058, False)):
            with self.subTest(length=2 * k + len(last)):
                term = self.start(ADVANCED)
                self.ready(term)
                term.type(b"7=\r")
                term.wait_for(RESULT + b"7.000000")
                self.ready(term)
                term.type(b"1+" * k + last + b"\r")
                term.wait_for(RESULT + f"{value}.000000".encode(), timeout=60)
                self.ready(term)
                term.type(UP + b"\r")
                term.wait_for(RESULT + (f"{value}.000000" if kept else "7.000000").encode(),
                              timeout=60)
                self.end_with_ctrl_d(term)

    def test_a_terminal_that_hangs_up_is_a_read_error(self):
        # input from one terminal, whose other side goes away after "1+2"
        # is typed; output to another, which stays
        for program in (BASIC, ADVANCED):
            with self.subTest(program=program):
                keyboard, line = os.openpty()
                self.addCleanup(os.close, line)
                term = self.start(program, stdin=line)
                if program == ADVANCED:
                    term.wait_for(LABEL)
                while termios.tcgetattr(line)[3] & termios.ICANON:
                    time.sleep(0.01)  # the line editor reads keys
                os.write(keyboard, b"1+2")
                term.wait_for(b"1+2")
                os.close(keyboard)
                term.wait_for("\r\n错误：无法读取标准输入\r\n".encode())
                self.assertEqual(term.process.wait(timeout=10), 1)

    def test_a_hang_up_with_sighup_ignored_is_told_once(self):
        # the read fails first; what is left to write then cannot be, and
        # that second fault is not told
        def ignore_hang_ups():
            signal.signal(signal.SIGHUP, signal.SIG_IGN)
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)
        env = dict({k: v for k, v in os.environ.items() if not k.startswith("LC_")},
                   LC_ALL="C.UTF-8")
        for program, typed, shown in ((BASIC, b"1+2\r", b"12"), (BASIC, b"1+2", b"1+2"),
                                      (ADVANCED, b"1+2\r", b" 2.000000")):
            with self.subTest(program=program, typed=typed):
                master, slave = os.openpty()
                child = subprocess.Popen([program], stdin=slave, stdout=slave,
                                         stderr=subprocess.PIPE, env=env,
                                         start_new_session=True, preexec_fn=ignore_hang_ups)
                os.close(slave)
                screen = b""
                while termios.tcgetattr(master)[3] & termios.ICANON:
                    time.sleep(0.01)  # the line editor reads keys
                os.write(master, typed)
                while shown not in screen:
                    screen += os.read(master, 4096)
                os.close(master)
                err = child.stderr.read()
                child.stderr.close()
                self.assertEqual(child.wait(timeout=10), 1)
                self.assertEqual(err.count("错误".encode()), 1, err)
                self.assertTrue(err.endswith("错误：无法读取标准输入\n".encode()), err)

    def test_ctrl_c_does_nothing_while_interrupts_are_ignored(self):
        for program, keys, result in ((ADVANCED, b"2=\r", RESULT + b"3.000000"),
                                      (BASIC, b"2#\r", "12+\r\n结果为：3".encode())):
            with self.subTest(program=program):
                term = self.start(program, shell="trap '' INT; \"$1\"; echo \"survived $?\"")
                self.ready(term, b"" if program == BASIC else LABEL)
                term.type(b"1+")
                term.wait_for(b"1+")
                term.type(CTRL_C + keys)
                term.wait_for(result)
                if program == ADVANCED:
                    self.ready(term)
                    term.type(CTRL_D)
                term.wait_for(b"survived 0")

    def test_basic_calculator_edits_too_and_ends_its_line(self):
        term = self.start(BASIC)
        term.wait_for_line_editor()
        term.type(b"1+3" + BACKSPACE + b"2#\r")
        term.wait_for("12+\r\n结果为：3\r\n".encode())
        self.assertEqual(term.process.wait(timeout=10), 0)
        self.assertEqual(term.modes(), term.modes_before)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
