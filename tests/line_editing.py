"""Line editing and history at a terminal, as a person uses them: both
programs, through a pseudo-terminal."""

import signal
import sys
import unittest

from advanced_terminal import LABEL, Terminal

BASIC, ADVANCED = sys.argv[1:3] if __name__ == "__main__" else (None, None)
LEFT, UP, BACKSPACE, CTRL_C, CTRL_D = b"\x1b[D", b"\x1b[A", b"\x7f", b"\x03", b"\x04"
RESULT = "运算结果为：".encode()


class LineEditing(unittest.TestCase):
    def start(self, program):
        term = Terminal(program)
        self.addCleanup(term.close)
        return term

    def test_fix_a_typing_mistake_then_recall_the_line(self):
        term = self.start(ADVANCED)
        term.wait_for(LABEL)
        term.wait_for_line_editor()
        # "1+9=": back over "9=", delete the '+', put '*' in its place
        term.type(b"1+9=" + LEFT + LEFT + BACKSPACE + b"*\r")
        term.wait_for(b" 1.000000 9.000000 *")
        term.wait_for(RESULT + b"9.000000")
        term.wait_for(LABEL)
        term.wait_for_line_editor()
        term.type(UP + b"\r")
        term.wait_for(b"1*9=")
        term.wait_for(b" 1.000000 9.000000 *")
        term.wait_for(RESULT + b"9.000000")
        term.wait_for(LABEL)
        term.wait_for_line_editor()
        term.type(CTRL_D)
        self.assertEqual(term.process.wait(timeout=10), 0)
        self.assertEqual(term.modes(), term.modes_before)

    def test_a_line_that_goes_on_has_no_prompt(self):
        term = self.start(ADVANCED)
        term.wait_for(LABEL)
        term.wait_for_line_editor()
        term.type(b"2 *\r")
        term.wait_for(b" 2.000000")
        term.wait_for_line_editor()
        term.type(b"21=\r")
        term.wait_for(b"21=")
        term.wait_for(RESULT + b"42.000000")
        self.assertNotIn(LABEL, term.screen[term.screen.index(b" 2.000000"):term.seen - 30])

    def test_ctrl_c_ends_and_leaves_the_terminal_as_it_was(self):
        term = self.start(ADVANCED)
        term.wait_for(LABEL)
        term.wait_for_line_editor()
        term.type(b"1+" + CTRL_C)
        self.assertEqual(term.process.wait(timeout=10), -signal.SIGINT)
        self.assertEqual(term.modes(), term.modes_before)

    def test_basic_calculator_edits_too(self):
        term = self.start(BASIC)
        term.wait_for_line_editor()
        term.type(b"1+3" + BACKSPACE + b"2#\r")
        term.wait_for("12+\r\n结果为：3".encode())
        self.assertEqual(term.process.wait(timeout=10), 0)
        self.assertEqual(term.modes(), term.modes_before)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
