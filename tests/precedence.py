"""--precedence: the textbook's table of the relation between operators,
byte for byte in each format and at terminals of two widths, in both
programs and whatever options stand beside it; no input is read.

  precedence.py BASIC ADVANCED
"""

import csv
import io
import subprocess
import sys
import tempfile
import unittest

import transcript
from steps import lines, markdown_blocks, run_at_terminal

BASIC, ADVANCED = sys.argv[1:3] if __name__ == "__main__" else (None, None)

TITLE = "算符间的优先关系（θ1 为运算符栈的栈顶，θ2 为读入的符号）："
CORNER = "θ1＼θ2"
END_MARK = "高级计算器的算术式以 = 结尾，读入的 = 按表中 θ2 为 # 的一列比较。"
SYMBOLS = "+-*/()#"

# The textbook's table: θ1, on the stack, down; θ2, read, across; a space
# where the two cannot meet.
RELATION = {
    "+": ">><<<>>",
    "-": ">><<<>>",
    "*": ">>>><>>",
    "/": ">>>><>>",
    "(": "<<<<<= ",
    ")": ">>>> >>",
    "#": "<<<<< =",
}
CELLS = [[CORNER] + list(SYMBOLS)] + [[top] + [c.strip() for c in row]
                                      for top, row in RELATION.items()]

TEXT = lines(
    TITLE,
    "θ1＼θ2  +  -  *  /  (  )  #",
    "+       >  >  <  <  <  >  >",
    "-       >  >  <  <  <  >  >",
    "*       >  >  >  >  <  >  >",
    "/       >  >  >  >  <  >  >",
    "(       <  <  <  <  <  =",
    ")       >  >  >  >     >  >",
    "#       <  <  <  <  <     =",
    "        " + END_MARK)

# A GBK console gives θ two columns: the first column is two wider.
TEXT_GBK = lines(
    TITLE,
    "θ1＼θ2  +  -  *  /  (  )  #",
    "+         >  >  <  <  <  >  >",
    "-         >  >  <  <  <  >  >",
    "*         >  >  >  >  <  >  >",
    "/         >  >  >  >  <  >  >",
    "(         <  <  <  <  <  =",
    ")         >  >  >  >     >  >",
    "#         <  <  <  <  <     =",
    "          " + END_MARK)

# At a terminal of 40 columns the title and the line under the table wrap
# between words; the columns stay.
TEXT_AT_40 = lines(
    "算符间的优先关系（θ1",
    "为运算符栈的栈顶，θ2 为读入的符号）：",
    "θ1＼θ2  +  -  *  /  (  )  #",
    "+       >  >  <  <  <  >  >",
    "-       >  >  <  <  <  >  >",
    "*       >  >  >  >  <  >  >",
    "/       >  >  >  >  <  >  >",
    "(       <  <  <  <  <  =",
    ")       >  >  >  >     >  >",
    "#       <  <  <  <  <     =",
    "        高级计算器的算术式以 =",
    "        结尾，读入的 = 按表中 θ2 为 #",
    "        的一列比较。")

# Standard output has the table alone; the line under it, no row of it,
# goes to standard error.
TSV = lines(
    TITLE,
    "θ1＼θ2\t+\t-\t*\t/\t(\t)\t#",
    "+\t>\t>\t<\t<\t<\t>\t>",
    "-\t>\t>\t<\t<\t<\t>\t>",
    "*\t>\t>\t>\t>\t<\t>\t>",
    "/\t>\t>\t>\t>\t<\t>\t>",
    "(\t<\t<\t<\t<\t<\t=\t",
    ")\t>\t>\t>\t>\t\t>\t>",
    "#\t<\t<\t<\t<\t<\t\t=",
    "")

MARKDOWN = lines(
    "### " + TITLE,
    "",
    "| θ1＼θ2 | + | - | \\* | / | ( | ) | # |",
    "| --- | --- | --- | --- | --- | --- | --- | --- |",
    "| + | \\> | \\> | \\< | \\< | \\< | \\> | \\> |",
    "| - | \\> | \\> | \\< | \\< | \\< | \\> | \\> |",
    "| \\* | \\> | \\> | \\> | \\> | \\< | \\> | \\> |",
    "| / | \\> | \\> | \\> | \\> | \\< | \\> | \\> |",
    "| ( | \\< | \\< | \\< | \\< | \\< | = |  |",
    "| ) | \\> | \\> | \\> | \\> |  | \\> | \\> |",
    "| # | \\< | \\< | \\< | \\< | \\< |  | = |",
    "",
    END_MARK)

# What each set of arguments shows: other options change nothing but the
# format, which the last --steps names.
TEXT_ARGS = [["--precedence"], ["--steps", "--precedence"], ["--precedence", "--steps"],
             ["--precedence", "--steps=text"], ["--precedence", "--precedence"],
             ["--steps=tsv", "--precedence", "--steps"], ["--precedence", "--"],
             ["--method=two-stacks", "--precedence"], ["--precedence", "--method=postfix"]]
TSV_ARGS = [["--precedence", "--steps=tsv"], ["--steps=tsv", "--precedence"],
            ["--method=postfix", "--precedence", "--steps=tsv"]]
MARKDOWN_ARGS = [["--precedence", "--steps=markdown"],
                 ["--steps=tsv", "--precedence", "--steps=markdown"],
                 ["--precedence", "--method=two-stacks", "--steps=markdown"]]


def run(program, args, locale=transcript.UTF8_LOCALE):
    """Standard output, standard error and exit status, with an expression
    on standard input, from a file: where the program left the file says
    whether it read any of it."""
    with tempfile.TemporaryFile() as stdin:
        stdin.write(b"1+2#\n1+2=\n")
        stdin.seek(0)
        done = subprocess.run(transcript.WRAPPER + [program] + args, stdin=stdin,
                              capture_output=True, env=transcript.environment(locale),
                              timeout=120)
        assert stdin.tell() == 0, "the program read its input"
    return done.stdout, done.stderr, done.returncode


class Precedence(unittest.TestCase):
    def test_text(self):
        for program in (BASIC, ADVANCED):
            for args in TEXT_ARGS:
                with self.subTest(program=program, args=args):
                    self.assertEqual(run(program, args), (TEXT.encode(), b"", 0))

    def test_text_in_gbk(self):
        for program in (BASIC, ADVANCED):
            with self.subTest(program=program):
                self.assertEqual(run(program, ["--precedence"], transcript.GBK_LOCALE),
                                 (transcript.to_gbk(TEXT_GBK), b"", 0))

    def test_text_at_terminals(self):
        for program in (BASIC, ADVANCED):
            for columns, shown in [(80, TEXT), (40, TEXT_AT_40)]:
                with self.subTest(program=program, columns=columns):
                    self.assertEqual(run_at_terminal(program, b"", columns, "--precedence"),
                                     (shown.encode(), 0))

    def test_tsv(self):
        for program in (BASIC, ADVANCED):
            for args in TSV_ARGS:
                with self.subTest(program=program, args=args):
                    out, err, status = run(program, args)
                    self.assertEqual((out, err, status),
                                     (TSV.encode(), (END_MARK + "\n").encode(), 0))
                    rows = list(csv.reader(io.StringIO(out.decode()), delimiter="\t"))
                    self.assertEqual(rows, [[TITLE]] + CELLS + [[]])
            with self.subTest(program=program, locale=transcript.GBK_LOCALE):
                self.assertEqual(run(program, TSV_ARGS[0], transcript.GBK_LOCALE),
                                 (transcript.to_gbk(TSV), transcript.to_gbk(END_MARK + "\n"), 0))

    def test_markdown(self):
        for program in (BASIC, ADVANCED):
            for args in MARKDOWN_ARGS:
                with self.subTest(program=program, args=args):
                    out, err, status = run(program, args)
                    self.assertEqual((out, err, status), (MARKDOWN.encode(), b"", 0))
                    self.assertEqual(markdown_blocks(out.decode()),
                                     [("h3", TITLE), ("table", CELLS), ("p", END_MARK)])

    def test_a_full_output_fails(self):
        for args in TEXT_ARGS[0], TSV_ARGS[0]:
            with self.subTest(args=args), open("/dev/full", "wb") as full:
                done = subprocess.run(transcript.WRAPPER + [BASIC] + args, stdout=full,
                                      stderr=subprocess.PIPE, stdin=subprocess.DEVNULL,
                                      env=transcript.environment(), timeout=120)
                self.assertEqual(done.returncode, 1)
                self.assertTrue(done.stderr.decode().endswith("错误：无法写入标准输出\n"))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
