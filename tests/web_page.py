"""The web page in headless Chromium: what it shows for each input is what
the console programs write for the same input, byte for byte in UTF-8; the
drawing of the steps is the console's table of steps, step for step; the
page fits a phone and a desktop, opens from a file, follows links to
worked examples and keeps its time per expression flat.

  web_page.py SITE MORVEL MORVEL_ADVANCED

The page is served from 127.0.0.1 by this script; screenshots are saved
beside SITE. axe-core, for the accessibility check, is taken from
MORVEL_AXE (a path to axe.min.js) or installed with npm beside SITE.
"""

import fcntl
import functools
import http.server
import os
import pathlib
import re
import select
import subprocess
import sys
import tempfile
import threading
import time
import unicodedata
import unittest
import urllib.parse

from selenium import webdriver
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

import advanced_terminal
import advanced_transcripts
import basic_transcripts
import page_typing
import transcript

SITE, BASIC, ADVANCED = sys.argv[1:4] if __name__ == "__main__" else (None, None, None)
WORKED_EXAMPLE = "6+(4-2)*3+9/3="

# Practice runs: the expression, its link's fragment, the question answered
# wrong first (from 0), that wrong answer and what the page says to it.
PRACTICE = [
    ("3*(7-2)=", "3*(7-2)%3D", 8, "operator_pushed",
     "读到结束符 =，栈中剩下的 * 要先出栈运算。"),
    ("2+3*(4-1)/2#", "2%2B3*(4-1)%2F2%23", 3, "operator_emitted",
     "* 的优先级高于栈顶的 +，所以 * 入栈，+ 留在栈中等待。"),
    ("1+a=", "1%2Ba%3D", 2, "operand_pushed",
     "这里算术式出了错，计算到此为止：第 3 个字符 a：本计算器不认识“a”：只能用数、+ - * /、"
     "括号和结尾的 =。"),
]

# The choices of the first question of the first run: the actions of its
# table in the tables' words, on the symbol read or on the operator stack's
# top, what an operator carried out gives left unsaid.
FIRST_CHOICES = ["1. 3 入运算数栈", "2. 3 入运算符栈", "3. # 出栈，运算", "4. ( 出栈，消去一对括号",
                 "5. 返回结果", "6. 算术式有错，到此为止"]

# The actions of their rows, as the textbook's tables have them.
PRACTICE_ACTIONS = {
    "3*(7-2)=": ["operand_pushed", "operator_pushed", "operator_pushed", "operand_pushed",
                 "operator_pushed", "operand_pushed", "operator_applied",
                 "parentheses_removed", "operator_applied", "result_returned"],
    "2+3*(4-1)/2#": ["operand_emitted", "operator_pushed", "operand_emitted", "operator_pushed",
                     "operator_pushed", "operand_emitted", "operator_pushed", "operand_emitted",
                     "operator_emitted", "parentheses_removed", "operator_emitted",
                     "operator_pushed", "operand_emitted", "operator_emitted", "operator_emitted",
                     "end_met"] +
                    ["operand_pushed"] * 4 + ["operator_evaluated"] * 2 +
                    ["operand_pushed"] + ["operator_evaluated"] * 2 + ["result_returned"],
    "1+a=": ["operand_pushed", "operator_pushed", "fault"],
}
BUILD = os.path.dirname(os.path.abspath(SITE)) if SITE else None

# What the page shows of the program: its output, without the lines typed.
OUTPUT_OF = """
    return Array.from(arguments[0].querySelectorAll("span.out"), s => s.textContent).join("");
"""


# A transcript as it reads: the prompts, the lines typed and the output, in
# order.
TRANSCRIPT_OF = """
    return Array.from(arguments[0].querySelectorAll("span.prompt, span.typed, span.out"),
                      s => s.textContent).join("");
"""


def wait_for_label(term, timeout=10):
    """Reads the screen until it ends with the label that the advanced
    calculator's every read draws: the prompt's or a continued line's."""
    end = time.monotonic() + timeout
    while not term.screen.endswith(b"->"):
        if not select.select([term.master], [], [], max(0.0, end - time.monotonic()))[0]:
            raise AssertionError(f"no label to read after: {term.screen[-200:]!r}")
        term.screen += os.read(term.master, 65536)


def at_terminal(program, lines, end=True, errors="/dev/null"):
    """What a console program shows at a pseudo-terminal in a UTF-8 locale,
    wide enough for every line, when the lines are typed one at a time, each
    once it waits for it, and then (`end`) Ctrl-D: the screen, less the
    carriage returns and the "^D" that the line editor takes back. Standard
    error goes to the file `errors`: the page shows the diagnostics apart
    (test_diagnostics_under_their_line_and_errors_in_their_own_style)."""
    term = advanced_terminal.Terminal(program, columns=1000, shell='exec "$1" 2>' + errors)
    try:
        for i, line in enumerate(lines):
            # Once the editor reads, all written before is on the screen:
            # the line's echo is looked for after it. The editor is still
            # reading while it echoes the line before, so after one the
            # program's answer is waited for first: it ends with the label
            # of the next read. Keys typed in between would be echoed by
            # the terminal itself, ahead of the answer.
            if i > 0:
                wait_for_label(term)
            term.wait_for_line_editor()
            while select.select([term.master], [], [], 0)[0]:
                term.screen += os.read(term.master, 65536)
            term.seen = len(term.screen)
            term.type(line.encode() + b"\r")
            term.wait_for(line.encode() + b"\r\n")
        if end:
            if lines:
                wait_for_label(term)
            term.wait_for_line_editor()
            term.type(b"\x04")
        term.process.wait(10)
        while select.select([term.master], [], [], 0)[0]:
            term.screen += os.read(term.master, 65536)
        return term.screen.decode().replace("^D\b\b  \b\b", "").replace("\r", "")
    finally:
        term.close()


def errors_at_terminal(program, lines):
    """What a console program says on standard error, in a file, while its
    input and output are a terminal: the lines typed as at_terminal types
    them."""
    with tempfile.NamedTemporaryFile() as errors:
        at_terminal(program, lines, errors=errors.name)
        return errors.read().decode()


def basic_at_terminal(line):
    """The basic calculator's entry for a line: the console's run of the
    line with '#' after it, at a pseudo-terminal, the line shown as typed."""
    with tempfile.NamedTemporaryFile() as errors:
        screen = at_terminal(BASIC, [line + "#"], end=False, errors=errors.name)
        hint = errors.read().decode().split("\n")[0]
    typed, output = screen.split("\n", 1)
    return hint + "\n" + line + "\n" + output.removesuffix("\n")


# The drawing of the steps as it stands: each stack's boxes from the bottom
# up, the postfix form, the symbol marked, the sentence and the ending.
VIEW = """
    const view = document.querySelector(".holder.viewing .view");
    if (view === null)
        return null;
    const text = (selector) => {
        const node = view.querySelector(selector);
        return node === null || node.closest("[hidden]") ? null : node.textContent;
    };
    return {
        title: text(".view-title"),
        stacks: Array.from(view.querySelectorAll(".stack"), figure => [
            figure.querySelector("figcaption").textContent,
            Array.from(figure.querySelectorAll(".box:not(.empty)"), box => box.textContent)]),
        postfix: text(".postfix .form"),
        mark: text(".expression mark"),
        say: text(".say"),
        ending: text(".ending"),
        count: text(".count"),
    };
"""

# The tables of steps in a part of the page: title, headings, rows of
# cells, and the notes under the rows.
TABLES_IN = """
    return Array.from(arguments[0].querySelectorAll("table.steps"), table => [
        table.caption ? table.caption.textContent : "",
        Array.from(table.tHead.rows[0].cells, c => c.textContent),
        Array.from(table.tBodies[0].rows).filter(r => r.cells.length > 1)
            .map(r => Array.from(r.cells, c => c.textContent)),
        Array.from(table.tBodies[0].rows).filter(r => r.cells.length === 1)
            .map(r => r.cells[0].textContent)]);
"""


def console_tables(output):
    """The tables of steps in a console program's output, as TABLES_IN
    gives them: cells are cut at the columns of the headings, counted in
    display width (a wide character takes two), each as the list of its
    lines, for a cell too long for its column goes on in the lines under it;
    the notes are the last lines, each one text under the second column."""
    lines = output.split("\n")
    tables = []
    for at, line in enumerate(lines):
        if not line.startswith("步骤"):
            continue
        # a heading of two words may go on in a line under it
        starts = [width(line[:m.start()]) for m in re.finditer(r"\S+(?: \S+)*", line)]
        title = lines[at - 1] if at > 0 else ""
        bounds = starts + [10**6]
        headings = [[cut(line, a, b).strip()] for a, b in zip(bounds, bounds[1:])]
        body = []
        for row in lines[at + 1:]:
            if row.strip() == "":
                break
            if not body and cut(row, 0, starts[1]).strip() == "":
                for parts, cell in zip(headings, (cut(row, a, b).strip()
                                                  for a, b in zip(bounds, bounds[1:]))):
                    parts += [cell] if cell else []
                continue
            body.append(row)
        notes = []
        while body and width(body[-1]) - width(body[-1].lstrip()) == starts[1] and \
                "  " not in body[-1].strip():
            notes.insert(0, body.pop().strip())
        rows = []
        for row in body:
            cells = [cut(row, a, b).strip() for a, b in zip(bounds, bounds[1:])]
            if cells[0]:
                rows.append([[cell] if cell else [] for cell in cells])
            else:
                for parts, cell in zip(rows[-1], cells):
                    parts += [cell] if cell else []
        tables.append([title, [" ".join(parts) for parts in headings], rows, notes])
    return tables


def flat_tables(tables):
    """The tables of console_tables with each cell as one text."""
    return [[title, headings, [[" ".join(parts) for parts in row] for row in rows], notes]
            for title, headings, rows, notes in tables]


def rejoined(parts, cell):
    """Whether the lines of a cell make it up, each following the one
    before or a space after it."""
    at = 0
    for part in parts:
        if cell.startswith(part, at):
            at += len(part)
        elif cell.startswith(" " + part, at):
            at += 1 + len(part)
        else:
            return False
    return at == len(cell)


def width(text):
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in text)


def cut(line, start, end):
    """The characters of the line between two display columns."""
    out, column = "", 0
    for c in line:
        if start <= column < end:
            out += c
        column += width(c)
    return out


def typeable(line):
    """A line that a person can type into a one-line field."""
    try:
        text = line.decode()
    except UnicodeDecodeError:
        return False
    return text.isprintable()


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class WebPage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        handler = functools.partial(QuietHandler, directory=SITE)
        cls.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()
        cls.url = "http://127.0.0.1:%d/" % cls.server.server_address[1]
        cls.profile = tempfile.TemporaryDirectory(prefix="chromium-")
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                     "--no-first-run", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync",
                     "--window-size=900,1400", "--user-data-dir=" + cls.profile.name):
            options.add_argument(flag)
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        service = Service(executable_path="/usr/bin/chromedriver")
        cls.driver = webdriver.Chrome(service=service, options=options)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.server.shutdown()
        cls.server.server_close()
        cls.profile.cleanup()

    def setUp(self):
        self.viewport(900, 1400)

    def viewport(self, width, height):
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": 1, "mobile": width < 600})

    def open(self, calculator, url=None):
        """A fresh page with the calculator chosen; its input line."""
        self.driver.get(url or self.url)
        self.wait_ready()
        return self.open_calculator(calculator)

    def wait_ready(self):
        WebDriverWait(self.driver, 30).until(
            lambda d: d.find_element(By.TAG_NAME, "body").get_attribute("data-ready"))

    def script_errors(self):
        return [entry for entry in self.driver.get_log("browser") if entry["level"] == "SEVERE"]

    def open_calculator(self, calculator):
        """Chooses the calculator; its input line, which has the focus."""
        choice = self.driver.find_element(By.CSS_SELECTOR, "input[value=%s]" % calculator)
        if not choice.is_selected():
            choice.click()
        line = self.driver.find_element(By.ID, calculator + "-line")
        self.assertEqual(self.driver.switch_to.active_element, line)
        return line

    def shown(self, element_id):
        return self.driver.execute_script(OUTPUT_OF, self.driver.find_element(By.ID, element_id))

    def assert_shows(self, element_id, expected):
        try:
            WebDriverWait(self.driver, 10).until(lambda d: self.shown(element_id) == expected)
        except TimeoutException:
            pass
        self.assertEqual(self.shown(element_id), expected)

    def native(self, program, stdin):
        return transcript.run(program, stdin)[0].decode()

    def read(self, element_id):
        return self.driver.execute_script(TRANSCRIPT_OF,
                                          self.driver.find_element(By.ID, element_id))

    def assert_reads(self, element_id, expected):
        """The transcript in the element reads as the console's screen."""
        try:
            WebDriverWait(self.driver, 10).until(lambda d: self.read(element_id) == expected)
        except TimeoutException:
            pass
        self.assertEqual(self.read(element_id), expected)

    def advanced_session(self, lines):
        """Types the lines into the advanced calculator, then ends the input
        with Ctrl-D; the page must read as the console at a terminal."""
        line = self.open("advanced")
        for text in lines:
            line.send_keys(text, Keys.ENTER)
        line.send_keys(Keys.CONTROL, "d")
        self.assert_reads("advanced-transcript", at_terminal(ADVANCED, lines))

    def test_worked_example(self):
        line = self.open("advanced")
        line.send_keys(WORKED_EXAMPLE, Keys.ENTER)
        # Until the input ends, all but the line break that its end writes.
        whole = at_terminal(ADVANCED, [WORKED_EXAMPLE])
        self.assert_reads("advanced-transcript", whole[:-1])
        typed = self.driver.find_elements(By.CSS_SELECTOR, "#advanced-transcript span.typed")
        self.assertEqual([t.text for t in typed], [WORKED_EXAMPLE])
        line.send_keys(Keys.CONTROL, "d")
        self.assert_reads("advanced-transcript", whole)
        # The end of input is a state of its own: nothing is wiped, and
        # Enter starts a new session below the old one, the line typed
        # after its banner and prompt.
        ended = self.driver.find_element(By.ID, "advanced-ended")
        WebDriverWait(self.driver, 10).until(lambda d: ended.is_displayed())
        line.send_keys("1+", Keys.ENTER)
        self.assertFalse(ended.is_displayed())
        line.send_keys("2=", Keys.ENTER)
        again = at_terminal(ADVANCED, ["1+", "2="])
        self.assert_reads("advanced-transcript", whole + again[:-1])

    def test_advanced_sessions(self):
        every_expression = [text.decode() for stdin, _ in advanced_transcripts.EXPRESSIONS
                            for text in stdin.split(b"\n") if typeable(text)]
        sessions = [
            ("an expression over two inputs", ["1+", "2="]),
            ("a wrong symbol, then a good expression", ["3+a=", "2*3="]),
            ("a failed number that took the line's end, then the next line",
             ["in", "5=", "2*infi", "6="]),
            ("numbers read and printed as at the console",
             ["1e400-1e400=", "4.9e-324*1e308*1e16=", "0x1.8p1+.5e1-1e-400=", "-0x*1=",
              "0x1p-1074*0x1p1074=", "nan+1=", "-inf*1=", "123456789.123456789*1e20="]),
            ("every expression of the console transcripts", every_expression),
            ("Chinese among the input", ["1＋2=", "（1+2）="]),
            ("lines that go on, and one left open at the end", ["1+", "", "2*", "3=", "(1+2"]),
        ]
        for name, lines in sessions:
            with self.subTest(name):
                self.advanced_session(lines)

    def test_up_and_down_recall_earlier_lines(self):
        line = self.open("advanced")
        for text in ["2*3=", "1+", "1="]:
            line.send_keys(text, Keys.ENTER)
        line.send_keys("7", Keys.UP)
        self.assertEqual(line.get_attribute("value"), "1=")
        line.send_keys(Keys.UP, Keys.UP, Keys.UP)
        self.assertEqual(line.get_attribute("value"), "2*3=")
        # Down past the newest line gives back the one being typed.
        line.send_keys(Keys.DOWN, Keys.DOWN, Keys.DOWN)
        self.assertEqual(line.get_attribute("value"), "7")
        line.send_keys(Keys.BACKSPACE, Keys.UP, Keys.UP, Keys.ENTER)
        line.send_keys("5=", Keys.ENTER)
        line.send_keys(Keys.CONTROL, "d")
        self.assert_reads("advanced-transcript",
                          at_terminal(ADVANCED, ["2*3=", "1+", "1=", "1+", "5="]))

    def test_each_calculator_keeps_its_own_session(self):
        # The advanced one waits in the middle of an expression while the
        # basic one runs, and then goes on with it.
        line = self.open("advanced")
        line.send_keys("2*(3+", Keys.ENTER)
        basic = self.open_calculator("basic")
        basic.send_keys("6+(4-2)*3+9/3#", Keys.ENTER)
        self.assert_shows("basic-log", self.native(BASIC, b"6+(4-2)*3+9/3#"))
        line = self.open_calculator("advanced")
        line.send_keys("4)=", Keys.ENTER)
        line.send_keys(Keys.CONTROL, "d")
        self.assert_reads("advanced-transcript", at_terminal(ADVANCED, ["2*(3+", "4)="]))

    def assert_tables(self, element, console_output):
        """The page's tables of steps hold the cells of the console's, put
        together where they take several lines; where the console shows only
        a stack's top behind the ellipsis, the page's cell ends with those
        entries."""
        shown = self.driver.execute_script(TABLES_IN, element)
        expected = console_tables(console_output)
        self.assertEqual(len(shown), len(expected))
        for page, console in zip(shown, expected):
            self.assertEqual([page[0], page[1], len(page[2]), page[3]],
                             [console[0], console[1], len(console[2]), console[3]])
            for page_row, console_row in zip(page[2], console[2]):
                for cell, parts in zip(page_row, console_row):
                    if parts and parts[0].startswith("…"):
                        self.assertTrue(cell.endswith(" ".join(parts)[1:]), (cell, parts))
                    elif len(parts) == 1 and parts[0].endswith("…"):
                        # what is still to be read, cut to its column
                        self.assertTrue(cell.startswith(parts[0][:-1]), (cell, parts))
                    else:
                        self.assertTrue(rejoined(parts, cell), (cell, parts))
        return shown

    def test_tables_of_steps(self):
        lines = [WORKED_EXAMPLE, "1+2)=", "2^3=", "5+=", "=", "1e300*1e5/7+0.1=",
                 "1152921504606846976*1=", "0.1+0.2=", "-35/2=", "1/0=", "0/0=",
                 # shortest forms where a C library's digits are not the fewest
                 "0x1p-24*1=", "0x1p60+0x1p-1074=", "0x1.fffffffffffffp1023*1=", "(1+"]
        line = self.open("advanced")
        switch = self.driver.find_element(By.ID, "steps")
        switch.click()
        line.click()
        transcript_element = self.driver.find_element(By.ID, "advanced-transcript")
        for text in lines:
            line.send_keys(text, Keys.ENTER)
        line.send_keys(Keys.CONTROL, "d")
        stdin = "".join(text + "\n" for text in lines).encode()
        self.assert_reads("advanced-transcript", at_terminal(ADVANCED, lines))
        steps = transcript.run(ADVANCED, stdin, args=["--steps"])[0].decode()
        tables = self.assert_tables(transcript_element, steps)
        # The worked example: a row for each action, the stacks before it,
        # ending with the result returned.
        self.assertEqual(len(tables[0][2]), 19)
        self.assertEqual(tables[0][2][0], ["1", "#", "", WORKED_EXAMPLE, "6 入运算数栈"])
        self.assertEqual(tables[0][2][-1], ["19", "#", "15", "=", "返回结果 15"])
        self.assertEqual(tables[0][3], ["结果为：15"])
        # The switch shows and hides them all at once.
        table = transcript_element.find_element(By.CSS_SELECTOR, "table.steps")
        self.assertTrue(table.is_displayed())
        switch.click()
        self.assertFalse(table.is_displayed())
        switch.click()
        self.assertTrue(table.is_displayed())

        basic = self.open_calculator("basic")
        for text in ["6+(4-2)*3+9/3#", "8/0#", "(1+2", "1+2)#"]:
            with self.subTest(text):
                basic.send_keys(text, Keys.ENTER)
                entry = self.driver.find_elements(By.CSS_SELECTOR, "#basic-log .entry")[-1]
                steps = transcript.run(BASIC, text.encode(), args=["--steps"])[0].decode()
                self.assert_tables(entry, steps)

    def test_basic_expressions(self):
        """Each entry reads as the console's run of its line with '#' after
        it, at a terminal: the hint's first line as the prompt, the line,
        the output."""
        inputs = [stdin.decode() for stdin, _, _ in basic_transcripts.CASES if typeable(stdin)]
        inputs += ["8/0#", "6+(4-2)*3+9/3#", "中#", "1+2*3", "(1+2", "", " "]
        line = self.open("basic")
        prompt = self.driver.find_element(By.CSS_SELECTOR, "label[for=basic-line]")
        self.assertEqual(prompt.text, basic_at_terminal("").split("\n")[0])
        for text in inputs:
            with self.subTest(text):
                line.send_keys(text, Keys.ENTER)
                entries = self.driver.find_elements(By.CSS_SELECTOR, "#basic-log .entry")
                self.driver.execute_script("arguments[0].id = 'last-entry'", entries[-1])
                self.assert_reads("last-entry", basic_at_terminal(text))
                self.driver.execute_script("arguments[0].removeAttribute('id')", entries[-1])

    def texts(self, selector):
        return [e.get_attribute("textContent") for e in
                self.driver.find_elements(By.CSS_SELECTOR, selector)]

    def test_diagnostics_under_their_line_and_errors_in_their_own_style(self):
        texts = self.texts
        lines = ["1+2#", "1/0=", "2*3=", "(1+2="]
        line = self.open("advanced")
        for text in lines:
            line.send_keys(text, Keys.ENTER)
        line.send_keys(Keys.CONTROL, "d")
        stdin = "".join(text + "\n" for text in lines).encode()
        self.assert_shows("advanced-transcript", self.native(ADVANCED, stdin))
        # as at a terminal, standard error in a file: on a line of their
        # own, after a result line, from the next
        self.assertEqual("".join(t.lstrip("\n") for t in texts("#advanced-transcript .diagnostic")),
                         errors_at_terminal(ADVANCED, lines))
        self.assertEqual(texts("#advanced-transcript .fault"),
                         ["->符号输入错误，请您重新输入！", "->没有 ) 与 ( 对应，请重新输入！"])
        self.assertEqual(texts("#advanced-transcript .answer"), ["->运算结果为：6.000000"])
        line = self.open("basic")
        line.send_keys("12+3#", Keys.ENTER)
        WebDriverWait(self.driver, 10).until(lambda d: texts("#basic-log .diagnostic"))
        self.assertEqual(texts("#basic-log .diagnostic"),
                         ["\n第 1 行第 2 个字符“2”：运算数只能是一位数字（0 至 9），两个数字之间要有运算符。\n"])

    def test_answer_lines_in_the_style_of_how_the_expression_ended(self):
        """The line that ends an expression is in the result's style or in
        that of errors as the calculator says it ended, whatever it reads:
        a division by zero and a message are errors, and a line typed that
        reads like an answer or a prompt is only what was typed."""
        lines = ["->运算结果为：1=", "中缀表达式：    ->", "2*3="]
        line = self.open("advanced")
        for text in lines:
            line.send_keys(text, Keys.ENTER)
        line.send_keys(Keys.CONTROL, "d")
        self.assert_reads("advanced-transcript", at_terminal(ADVANCED, lines))
        self.assertEqual(self.texts("#advanced-transcript .typed"), [t + "\n" for t in lines])
        self.assertEqual(self.texts("#advanced-transcript .answer"), ["->运算结果为：6.000000"])
        self.assertEqual(self.texts("#advanced-transcript .fault"),
                         ["->符号输入错误，请您重新输入！"] * 2)
        line = self.open_calculator("basic")
        for text, answers, faults in [("6+(4-2)*3+9/3#", ["结果为：15"], []),
                                      ("8/0#", [], ["错误：除数不能为零"]),
                                      ("结果为：1#", [], ["错误：符号输入错误"]),
                                      ("(1+2", [], ["错误：括号不匹配"])]:
            with self.subTest(text):
                line.send_keys(text, Keys.ENTER)
                self.assertEqual(self.texts("#basic-log .entry:last-child .typed"), [text + "\n"])
                self.assertEqual(self.texts("#basic-log .entry:last-child .answer"), answers)
                self.assertEqual(self.texts("#basic-log .entry:last-child .fault"), faults)

    def test_each_expression_counts_its_own_lines_and_a_division_by_zero_is_no_result(self):
        """As at a terminal, a diagnostic counts lines from its expression's
        first: the second expression typed is on its line 1, and one typed
        over three lines counts from the first of them. A value that a
        division by zero made is not in the result's colour, even where it
        is a number; a result is. On a phone and a desktop, from a file and
        over http."""
        lines = ["1+2=", "3+#=", "(1+", "2*", "x)=", "1/0=", "0/0=", "1/(1/0)=", "2*3="]
        screen = at_terminal(ADVANCED, lines)
        errors = errors_at_terminal(ADVANCED, lines)
        self.assertIn("第 1 行第 3 个字符“#”", errors)
        self.assertIn("第 3 行第 1 个字符“x”", errors)
        by_zero = ["->运算结果为：inf", "->运算结果为：-nan", "->运算结果为：0.000000"]
        results = ["->运算结果为：3.000000", "->运算结果为：6.000000"]
        # The text of each part of the output as the reader sees it, and its
        # colour: an answer line is a part of its own.
        colours = """
            return Array.from(document.querySelectorAll("#advanced-transcript span.out > span"),
                              s => [s.textContent, getComputedStyle(s).color]);"""
        file_url = pathlib.Path(os.path.abspath(SITE), "index.html").as_uri()
        for width, height in [(360, 740), (1280, 900)]:
            for how, url in [("http", None), ("file", file_url)]:
                with self.subTest(width=width, url=how):
                    self.viewport(width, height)
                    line = self.open("advanced", url)
                    for text in lines:
                        line.send_keys(text, Keys.ENTER)
                    line.send_keys(Keys.CONTROL, "d")
                    self.assert_reads("advanced-transcript", screen)
                    said = self.texts("#advanced-transcript .diagnostic")
                    self.assertEqual("".join(t.lstrip("\n") for t in said), errors)
                    shown = dict(self.driver.execute_script(colours))
                    result_colour = shown[results[0]]
                    self.assertEqual(shown[results[1]], result_colour)
                    for text in by_zero:
                        self.assertNotEqual(shown[text], result_colour, text)
                    self.assertEqual(self.script_errors(), [])
                    # over http alone: from a file the browser refuses
                    # axe-core's reads of the style sheet, as errors
                    if url is None:
                        self.assertEqual(self.axe_serious(), [])
                    self.driver.execute_script(
                        "document.querySelector('#advanced-transcript .by-zero')"
                        ".scrollIntoView({block: 'center'})")
                    self.shoot(width, "by-zero-" + how)

    def view(self):
        return self.driver.execute_script(VIEW)

    def step_keys(self, key, times=1):
        """Left or Right, with no line focused, as a reader steps through."""
        self.driver.execute_script("document.activeElement.blur()")
        for _ in range(times):
            ActionChains(self.driver).send_keys(key).perform()

    def marked_row(self):
        """The cells of the table row marked as the drawing's, in the
        holder that has the drawing; None when no row is marked."""
        return self.driver.execute_script("""
            const rows = document.querySelectorAll("table.steps tr.current");
            if (rows.length !== 1 || rows[0].closest(".holder.viewing") === null)
                return rows.length === 0 ? null : "marked " + rows.length;
            return Array.from(rows[0].cells, c => c.textContent);""")

    def open_view_after(self, calculator, text):
        line = self.open(calculator)
        self.driver.find_element(By.ID, "steps").click()
        self.driver.find_element(By.ID, "view").click()
        line.click()
        line.send_keys(text, Keys.ENTER)
        WebDriverWait(self.driver, 10).until(lambda d: self.view() is not None)
        return line

    def assert_view_follows(self, tables, postfix_of):
        """Steps through the drawing from first to last with Right on the
        empty input line: at each step it is the row of the console's table,
        with its number and its words, and that row is marked in the page's
        table. `postfix_of(table, row)` is the postfix form the console shows
        for it, or None."""
        tables = flat_tables(tables)
        rows = [(table, row) for table in tables for row in table[2]]
        line = self.driver.switch_to.active_element
        self.assertEqual(line.get_attribute("value"), "")

        def count(table, row):
            return "%s / %s" % (row[0], table[2][-1][0])
        for at, (table, row) in enumerate(rows):
            with self.subTest(step=at + 1):
                shown = self.view()
                self.assertEqual(self.marked_row(), row)
                stacks = [[heading, row[c].split()] for c, heading in enumerate(table[1])
                          if heading in ("运算符栈 OPTR", "运算数栈 OPND")]
                self.assertEqual(shown["count"], count(table, row))
                self.assertEqual(shown["title"] or "", table[0])
                self.assertEqual(shown["stacks"], stacks)
                # the current symbol marked: what the input column starts with
                if "输入字符" in table[1]:
                    symbol = re.match(r"[0-9.]+|.", row[table[1].index("输入字符")])
                else:  # the postfix form, a character a symbol
                    symbol = re.match(r".", row[2])
                self.assertEqual(shown["mark"], symbol[0] if symbol else None)
                self.assertEqual(shown["postfix"], postfix_of(table, row))
                self.assertEqual(shown["say"], "第 %s 步：%s" % (row[0], row[-1]))
                last = row is table[2][-1]
                self.assertEqual(shown["ending"], "　".join(table[3]) or None if last else None)
            line.send_keys(Keys.ARROW_RIGHT)
        self.assertEqual(self.driver.switch_to.active_element, line)
        # From the drawing's own buttons too; Home and End go to either end.
        self.driver.find_element(By.CSS_SELECTOR, ".view .previous").send_keys(Keys.ARROW_LEFT)
        self.assertEqual(self.view()["count"], count(*rows[-2]))
        self.assertEqual(self.marked_row(), rows[-2][1])
        self.driver.find_element(By.CSS_SELECTOR, ".view .previous").send_keys(Keys.HOME)
        self.assertEqual(self.view()["count"], count(*rows[0]))
        line.click()
        line.send_keys(Keys.END)
        self.assertEqual(self.view()["count"], count(*rows[-1]))
        # A line being typed keeps its keys.
        line.send_keys("1", Keys.ARROW_LEFT, Keys.HOME)
        self.assertEqual(self.view()["count"], count(*rows[-1]))
        line.send_keys(Keys.BACKSPACE, Keys.DELETE)

    def test_drawing_of_the_steps_is_the_console_table(self):
        self.open_view_after("advanced", WORKED_EXAMPLE)
        tables = console_tables(transcript.run(ADVANCED, (WORKED_EXAMPLE + "\n").encode(),
                                               args=["--steps"])[0].decode())
        # The advanced table has no postfix column: the basic calculator's
        # conversion of the same expression shows it.
        basic = console_tables(transcript.run(BASIC, WORKED_EXAMPLE[:-1].encode() + b"#",
                                              args=["--steps"])[0].decode())
        # The two go action for action (an operator carried out in one is
        # emitted in the other), so the forms before each row are the same.
        forms = [row[2] for row in flat_tables(basic)[0][2]]
        self.assert_view_follows(tables, lambda table, row: forms[int(row[0]) - 1])
        say = self.driver.execute_script("return document.querySelector('.view .say')")
        self.assertEqual(say.get_attribute("aria-live"), "polite")
        self.step_keys(Keys.ARROW_LEFT, 12)
        self.assertEqual(self.view()["say"], "第 7 步：- 出栈，运算 4-2=2")

        # An expression that ends with a report, and one past the table's
        # limit: the last step shows what the console's table ends with.
        line = self.driver.find_element(By.ID, "advanced-line")
        for text in ["1+2)=", "3+a=", "5+=", "(1+2", "1+" * 600 + "1="]:
            with self.subTest(text[:10]):
                line.send_keys(text, Keys.ENTER)
                stdin = (text + "\n").encode()
                output = transcript.run(ADVANCED, stdin, args=["--steps"])[0].decode()
                expected = flat_tables(console_tables(output))
                if text == "(1+2":
                    line.send_keys(Keys.CONTROL, "d")
                last = expected[0][2][-1]
                WebDriverWait(self.driver, 10).until(
                    lambda d: self.view()["count"].endswith(" / " + last[0]))
                self.driver.execute_script(
                    "document.querySelector('.view .slider').value = 1e9;"
                    "document.querySelector('.view .slider').dispatchEvent(new Event('input'))")
                shown = self.view()
                left_out = re.findall(r"其余步骤从略：\d+", output)
                self.assertEqual(shown["ending"], "　".join(left_out + expected[0][3]))
                self.assertEqual(shown["stacks"][0][1][-1:], last[1].split()[-1:])
                # a fault's sentence may wrap in the console's column
                parts = console_tables(output)[0][2][-1][-1]
                said = "第 %s 步：" % last[0]
                self.assertTrue(shown["say"].startswith(said), shown["say"])
                self.assertTrue(rejoined(parts, shown["say"][len(said):]), (parts, shown["say"]))

    def test_drawing_of_the_basic_calculator(self):
        text = "6+(4-2)*3+9/3#"
        line = self.open_view_after("basic", text)
        tables = console_tables(transcript.run(BASIC, text.encode(), args=["--steps"])[0].decode())
        self.assert_view_follows(tables, lambda table, row: row[2] if len(row) > 4 else None)
        # Each entry has its own drawing, an empty or blank line too (its
        # one step: the input ended), never the one of the entry before.
        for blank in ["", "   ", "1+2#"]:
            line.send_keys(blank, Keys.ENTER)
            WebDriverWait(self.driver, 10).until(lambda d: self.driver.execute_script(
                "const entries = document.querySelectorAll('#basic-log .entry');"
                "return entries[entries.length - 1].querySelector('.holder.viewing .view') !== null"))
            steps = console_tables(transcript.run(BASIC, blank.encode(), args=["--steps"])[0]
                                   .decode())
            self.assertEqual(self.marked_row(), flat_tables(steps)[0][2][0])

    def test_layout_on_a_desktop_and_a_phone(self):
        for width, height in [(1280, 800), (390, 844), (360, 740), (320, 568)]:
            with self.subTest(size="%dx%d" % (width, height)):
                self.viewport(width, height)
                line = self.open("advanced")
                self.driver.find_element(By.ID, "steps").click()
                self.driver.find_element(By.ID, "view").click()
                line.click()
                # Long numbers in a table's cells, and a deep stack.
                for text in ["1e300*1e5/7+0.1=", "1+(2+(3+(4+(5+(6+(7+8))))))=",
                             "2*(3+4)-5=", WORKED_EXAMPLE]:
                    line.send_keys(text, Keys.ENTER)
                WebDriverWait(self.driver, 10).until(
                    lambda d: (self.view() or {}).get("count") == "1 / 19")
                self.step_keys(Keys.ARROW_RIGHT, 6)
                self.driver.execute_script("window.scrollTo(0, 1e7)")
                self.assertEqual(self.driver.execute_script(
                    "return [document.documentElement.scrollWidth <= window.innerWidth,"
                    " document.body.scrollWidth <= window.innerWidth]"), [True, True])
                # Every column of the row the drawing shows is in view.
                self.assertIsNotNone(self.marked_row())
                self.assertEqual(self.sideways(), [])
                self.assert_in_sight("#advanced-line")
                self.assert_in_sight("header #steps")
                self.driver.execute_script("window.scrollTo(0, 0)")
                self.assert_in_sight("#advanced-line")
                self.assert_banner_closed()
                self.driver.execute_script("window.scrollTo(0, 1e7)")
                if width > 320:
                    self.driver.save_screenshot(os.path.join(BUILD, "web-%dx%d.png" % (width, height)))

    def sideways(self):
        """What would need a sideways scroll: an element that reaches past
        either edge of the window, a table that scrolls inside its box, and
        table text under 14 px."""
        return self.driver.execute_script("""
            const wide = [];
            // What is there for a screen reader alone is clipped to nothing.
            const clipped = (e) => e !== null &&
                (getComputedStyle(e).clipPath !== "none" || clipped(e.parentElement));
            for (const element of document.querySelectorAll("main *")) {
                const box = element.getBoundingClientRect();
                if (box.width === 0 || clipped(element))
                    continue;
                if (box.left < -0.5 || box.right > window.innerWidth + 0.5)
                    wide.push(["past the edge", element.tagName, element.className,
                               element.textContent.slice(0, 30)]);
            }
            for (const table of document.querySelectorAll("table.steps")) {
                if (table.scrollWidth > table.clientWidth + 1)
                    wide.push(["scrolls", table.textContent.slice(0, 30)]);
                for (const cell of table.querySelectorAll("td, th"))
                    if (parseFloat(getComputedStyle(cell).fontSize) < 14)
                        wide.push(["small", cell.textContent, getComputedStyle(cell).fontSize]);
            }
            return wide;""")

    def assert_in_sight(self, selector):
        """On the screen and not under anything else."""
        seen = self.driver.execute_script("""
            const element = document.querySelector(arguments[0]);
            const box = element.getBoundingClientRect();
            const x = box.left + box.width / 2, y = box.top + box.height / 2;
            return box.top >= 0 && box.bottom <= window.innerHeight &&
                   element.contains(document.elementFromPoint(x, y));""", selector)
        self.assertTrue(seen, selector + " is out of sight")

    def assert_banner_closed(self):
        """The right edge of the banner's box is under its right corners,
        and the left edge under the left ones: the glyphs' boxes measured."""
        edges = self.driver.execute_script("""
            const glyph = (node, offset) => {
                const range = document.createRange();
                range.setStart(node, offset);
                range.setEnd(node, offset + 1);
                return range.getBoundingClientRect();
            };
            const out = document.querySelector("#advanced-transcript span.out");
            const walker = document.createTreeWalker(out, NodeFilter.SHOW_TEXT);
            const found = {};
            for (let node; (node = walker.nextNode()) !== null;)
                for (let i = 0; i < node.data.length; i++)
                    if ("┏┓┃┗┛".includes(node.data[i]))
                        (found[node.data[i]] = found[node.data[i]] || []).push(glyph(node, i));
            return found;""")
        self.assertEqual(sorted(edges), sorted("┏┓┃┗┛"))
        left = [edges["┏"][0], edges["┃"][0], edges["┗"][0]]
        right = [edges["┓"][0], edges["┃"][1], edges["┛"][0]]
        for column in (left, right):
            xs = [box["right"] for box in column]
            self.assertLess(max(xs) - min(xs), 1.0, column)

    def test_opens_from_a_file(self):
        url = pathlib.Path(os.path.abspath(SITE), "index.html").as_uri()
        line = self.open("advanced", url)
        line.send_keys(WORKED_EXAMPLE, Keys.ENTER)
        whole = self.native(ADVANCED, (WORKED_EXAMPLE + "\n").encode())
        self.assert_shows("advanced-transcript", whole[:-1])
        self.assertEqual(self.script_errors(), [])

    def test_links_to_worked_examples(self):
        huge = "1+" * 50000 + "1="
        cases = [
            ("advanced", WORKED_EXAMPLE, urllib.parse.quote(WORKED_EXAMPLE, safe="")),
            ("basic", "6+(4-2)*3+9/3#", urllib.parse.quote("6+(4-2)*3+9/3#", safe="")),
            # Not valid percent-encoding: entered as the characters it is.
            ("advanced", "%E0%A4%ZZ1+2=", "%E0%A4%ZZ1+2="),
            ("basic", "中)(#", urllib.parse.quote("中)(#")),
            ("advanced", huge, urllib.parse.quote(huge, safe="")),
        ]
        for calculator, text, fragment in cases:
            with self.subTest(text[:20]):
                self.driver.get("about:blank")
                self.driver.get(self.url + "#%s=%s" % (calculator, fragment))
                self.wait_ready()
                element = "advanced-transcript" if calculator == "advanced" else "basic-log"
                if calculator == "advanced":
                    expected = self.native(ADVANCED, (text + "\n").encode())[:-1]
                else:
                    expected = self.native(BASIC, text.encode())
                WebDriverWait(self.driver, 120).until(lambda d: self.shown(element) == expected)
                # The line taken from the link stands after its prompt, after
                # the banner, as if typed at a console.
                if len(text) < 100:
                    self.assert_reads(element, at_terminal(ADVANCED, [text])[:-1]
                                      if calculator == "advanced" else basic_at_terminal(text))
                self.assertTrue(self.driver.find_element(By.ID, "view").is_selected())
                WebDriverWait(self.driver, 10).until(lambda d: self.view() is not None)
                self.assertRegex(self.view()["count"], r"^1 / \d+$")
                # Bounded: the page answers, holds a bounded number of
                # elements and a bounded heap.
                nodes, heap = self.driver.execute_script(
                    "return [document.getElementsByTagName('*').length,"
                    " performance.memory.usedJSHeapSize]")
                self.assertLess(nodes, 5000)
                self.assertLess(heap, 200 << 20)
                self.assertEqual(self.script_errors(), [])
        # Any other fragment is no link: the page starts as ever.
        self.driver.get(self.url + "#zzz=%")
        self.wait_ready()
        self.assertEqual(self.script_errors(), [])

    def test_a_long_paste_shows_the_page_at_work(self):
        """A pasted line of 1 MB, steps off: the page says it is at work
        before the calculator takes its time, then answers, as the console
        does, and says it no longer. (Its time is bench/web.py --paste's.)"""
        for calculator, end, answer in [("advanced", "=", "->运算结果为：524288.000000"),
                                        ("basic", "#", "结果为：524288")]:
            with self.subTest(calculator):
                self.open(calculator)
                seen, _ = page_typing.paste(self.driver, calculator,
                                            "1+" * 524287 + "1" + end, answer)
                self.assertEqual(seen, ["at work", "answered"])
                busy = self.driver.find_element(By.ID, calculator + "-busy")
                WebDriverWait(self.driver, 10).until(lambda d: not busy.is_displayed())
                self.assertEqual(self.script_errors(), [])

    def open_practice(self, text):
        """Chooses the practice and starts it on the expression from the
        keyboard; the first choice then has the focus."""
        line = self.open_calculator("practice")
        line.clear()
        line.send_keys(text, Keys.ENTER)
        WebDriverWait(self.driver, 10).until(
            lambda d: "choice" in d.switch_to.active_element.get_attribute("class"))

    def practice_state(self):
        return self.driver.execute_script("""
            const board = document.getElementById("practice-board");
            const current = board.querySelector("table.steps tr.current");
            return {
                ask: board.querySelector(".practice-ask").textContent,
                choices: Array.from(board.querySelectorAll(".practice-choices button"),
                                    b => [b.dataset.kind, b.textContent, b.disabled]),
                feedback: board.querySelector(".practice-feedback").textContent,
                score: board.querySelector(".practice-score").hidden ? null :
                       board.querySelector(".practice-score").textContent,
                shown: Array.from(board.querySelectorAll("table.steps tbody tr[data-step]"))
                    .filter(r => r.getClientRects().length > 0)
                    .map(r => Array.from(r.cells, c => c.textContent)),
                current: current === null ? null : Array.from(current.cells, c => c.textContent),
                focused: document.activeElement.className,
            };""")

    def answer(self, kind):
        """Presses the number key of the choice for the action `kind`, on
        whatever has the focus."""
        choices = [choice[0] for choice in self.practice_state()["choices"]]
        ActionChains(self.driver).send_keys(str(choices.index(kind) + 1)).perform()

    def test_practice(self):
        """A practice run from a teacher's link, by the keyboard alone: every
        action asked for in turn with its row hidden; one wrong answer, told
        why in one sentence, then the right one; each row, once answered, is
        the console's; the score at the end counts the first-time answers."""
        for (text, fragment, wrong_at, wrong, why), width in zip(PRACTICE, [900, 360, 360]):
            with self.subTest(text):
                self.viewport(width, 740)
                self.driver.get("about:blank")
                self.driver.get(self.url + "#practice=" + fragment)
                self.wait_ready()
                WebDriverWait(self.driver, 10).until(
                    lambda d: "choice" in d.switch_to.active_element.get_attribute("class"))
                program, stdin = (ADVANCED, text + "\n") if text.endswith("=") else (BASIC, text)
                console = flat_tables(console_tables(transcript.run(
                    program, stdin.encode(), args=["--steps"])[0].decode()))
                rows = [row for table in console for row in table[2]]
                # Each row's number and action, uncut, as tsv has them.
                tsv = transcript.run(program, stdin.encode(), args=["--steps=tsv"])[0].decode()
                said = [line.split("\t") for line in tsv.split("\n")]
                said = [(cells[0], cells[-1]) for cells in said if cells[0].isdigit()]
                kinds = PRACTICE_ACTIONS[text]
                self.assertEqual(len(kinds), len(rows))
                for at, (kind, row) in enumerate(zip(kinds, rows)):
                    state = self.practice_state()
                    if text == PRACTICE[0][0] and at == 0:
                        self.assertEqual([c[1] for c in state["choices"]], FIRST_CHOICES)
                    # The rows before are shown whole, this one with its
                    # action hidden, none after it.
                    self.assertEqual(state["shown"][:-1], rows[:at])
                    current = state["current"]
                    self.assertEqual(current.count("？"), 1, current)
                    hidden = current.index("？")
                    self.assertEqual(current[:hidden] + current[hidden + 1:],
                                     row[:hidden] + row[hidden + 1:])
                    if at == wrong_at:
                        self.answer(wrong)
                        state = self.practice_state()
                        self.assertEqual(state["feedback"], "不对：" + why)
                        self.assertEqual(why.count("。"), 1)
                        self.assertTrue(why.endswith("。"))
                        self.assertIn([wrong, True], [[c[0], c[2]] for c in state["choices"]])
                        self.assertIn("choice", state["focused"])
                    self.answer(kind)
                    # A right answer says the row's action.
                    self.assertEqual(self.practice_state()["feedback"],
                                     "对！第 %s 步：%s" % said[at])
                state = self.practice_state()
                self.assertEqual(state["shown"], rows)
                self.assertEqual(state["score"], "练习完成：%d 步中，第一次就答对了 %d 步。"
                                 % (len(rows), len(rows) - 1))
                self.assertEqual(state["focused"], "practice-score")
                self.assertEqual(self.sideways(), [])
                self.assertEqual(self.script_errors(), [])
        # The link to the exercise is on the page, and a line without an end
        # mark is told what it lacks.
        link = self.driver.find_element(By.CSS_SELECTOR, ".practice-link a")
        self.assertTrue(link.get_attribute("href").endswith("#practice=" + PRACTICE[-1][1]))
        line = self.driver.find_element(By.ID, "practice-line")
        line.clear()
        line.send_keys("1+2", Keys.ENTER)
        self.assertIn("= 或 #", self.driver.find_element(By.ID, "practice-message").text)

    def test_screenshots(self):
        """Saved beside SITE, to be looked at: the transcript, the steps with
        their drawing, and the practice after a wrong answer and after the right
        one, on a phone and on a desktop."""
        for width, height in [(360, 740), (1280, 900)]:
            with self.subTest(width=width):
                self.viewport(width, height)
                line = self.open("advanced")
                for text in ["1+", "2*3=", "3+a=", "(1+2"]:
                    line.send_keys(text, Keys.ENTER)
                self.shoot(width, "transcript")
                self.driver.find_element(By.ID, "steps").click()
                self.driver.find_element(By.ID, "view").click()
                line.click()
                line.send_keys(Keys.CONTROL, "d")
                line.send_keys(WORKED_EXAMPLE, Keys.ENTER)
                WebDriverWait(self.driver, 10).until(lambda d: self.view() is not None)
                for _ in range(6):
                    line.send_keys(Keys.ARROW_RIGHT)
                self.driver.execute_script(
                    "document.querySelector('table.steps tr.current').scrollIntoView({block: 'start'})")
                self.shoot(width, "steps")
                self.driver.execute_script(
                    "document.querySelector('.holder.viewing .view').scrollIntoView({block: 'end'})")
                self.shoot(width, "drawing")
                self.open_practice(PRACTICE[1][0])
                kinds = PRACTICE_ACTIONS[PRACTICE[1][0]]
                for kind in kinds[:PRACTICE[1][2]]:
                    self.answer(kind)
                self.answer(PRACTICE[1][3])
                self.driver.execute_script(
                    "document.querySelector('.practice-question').scrollIntoView({block: 'end'})")
                self.shoot(width, "practice")
                self.answer(kinds[PRACTICE[1][2]])
                self.driver.execute_script(
                    "document.querySelector('.practice-question').scrollIntoView({block: 'end'})")
                self.shoot(width, "practice-right")
                self.assertEqual(self.script_errors(), [])

    def shoot(self, width, what):
        self.driver.save_screenshot(os.path.join(BUILD, "web-%d-%s.png" % (width, what)))

    def axe_serious(self):
        """The serious and critical violations axe-core finds in the page
        as it stands."""
        if not self.driver.execute_script("return typeof axe !== 'undefined'"):
            self.driver.execute_script(axe_core())
        self.driver.set_script_timeout(60)
        results = self.driver.execute_async_script(
            "axe.run(document, {resultTypes: ['violations']}).then(arguments[0])")
        return [(v["id"], v["impact"], [n["target"] for n in v["nodes"]][:3])
                for v in results["violations"] if v["impact"] in ("serious", "critical")]

    def unlabelled(self):
        """The controls shown that have no name for a screen reader."""
        return self.driver.execute_script("""
            return Array.from(document.querySelectorAll("button, input, select, textarea, a"))
                .filter(e => e.offsetParent !== null || e.type === "radio" || e.type === "checkbox")
                .filter(e => {
                    const labelled = e.getAttribute("aria-label") || e.getAttribute("aria-labelledby") ||
                        (e.labels && Array.from(e.labels).some(l => l.textContent.trim() !== ""));
                    return !labelled && e.textContent.trim() === "";
                })
                .map(e => e.outerHTML.slice(0, 80));""")

    def test_accessibility(self):
        """In each mode: no serious or critical violation, every control
        labelled, and the keyboard reaches every control."""
        line = self.open("advanced")
        self.driver.find_element(By.ID, "steps").click()
        self.driver.find_element(By.ID, "view").click()
        line.click()
        line.send_keys(WORKED_EXAMPLE, Keys.ENTER)
        line.send_keys("1+a=", Keys.ENTER)
        WebDriverWait(self.driver, 10).until(lambda d: self.view() is not None)
        modes = {"advanced, with tables and drawing": None}
        modes["advanced, input ended"] = lambda: line.send_keys(Keys.CONTROL, "d")
        modes["basic"] = lambda: self.open_calculator("basic").send_keys("6+(4-2)*3+9/3#", Keys.ENTER)
        modes["basic on a phone, tables as cards"] = lambda: self.viewport(360, 740)
        modes["practice"] = lambda: self.open_practice("3*(7-2)=")
        # The keyboard alone reaches the drawing's controls and the switches.
        focusable = self.driver.execute_script("""
            return Array.from(document.querySelectorAll("button, input"))
                .filter(e => e.offsetParent !== null && e.tabIndex >= 0).map(e => e.className || e.id)""")
        for name in ["previous", "play", "next", "slider", "steps", "view"]:
            self.assertIn(name, focusable)
        for mode, enter in modes.items():
            with self.subTest(mode):
                if enter is not None:
                    enter()
                WebDriverWait(self.driver, 10).until(
                    lambda d: not d.execute_script("return document.querySelector('.busy:not([hidden])')"))
                self.assertEqual(self.axe_serious(), [])
                self.assertEqual(self.unlabelled(), [])

    def test_time_per_expression_stays_flat(self):
        """Measured, not limited: the last 500 of 3000 expressions take at
        most twice as long as the first 500."""
        self.open("advanced")
        times, tables = page_typing.type_expressions(
            self.driver, [WORKED_EXAMPLE, "1.5*(2-0.25)/3=", "1+a=", "(1+2="], 3000)
        first, last = sum(times[:500]), sum(times[-500:])
        self.assertLessEqual(last, 2 * first, (first, last))
        # The tables are kept, not made, while they are not shown.
        self.assertEqual(tables, 0)


def axe_core():
    """The source of axe-core: MORVEL_AXE, or npm's, installed beside the
    site the first time."""
    path = os.environ.get("MORVEL_AXE")
    if not path:
        prefix = os.path.join(BUILD, "axe")
        path = os.path.join(prefix, "node_modules", "axe-core", "axe.min.js")
        # The web tests run at the same time: one installs it while the
        # others wait, as two npm runs in one folder undo each other's work.
        with open(os.path.join(BUILD, "axe.lock"), "w") as lock:
            fcntl.flock(lock, fcntl.LOCK_EX)
            if not os.path.exists(path):
                subprocess.run(["npm", "install", "--no-save", "--no-audit", "--no-fund",
                                "--prefix", prefix, "axe-core@4"], check=True,
                               stdout=subprocess.DEVNULL)
    return pathlib.Path(path).read_text()


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
