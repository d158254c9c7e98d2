"""The web page in headless Chromium: what it shows for each input is what
the console programs write for the same input, byte for byte in UTF-8.

  web_page.py SITE MORVEL MORVEL_ADVANCED

The page is served from 127.0.0.1 by this script; a screenshot after the
worked example is saved beside SITE.
"""

import functools
import http.server
import os
import re
import sys
import tempfile
import threading
import unicodedata
import unittest

from selenium import webdriver
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

import advanced_transcripts
import basic_transcripts
import transcript

SITE, BASIC, ADVANCED = sys.argv[1:4] if __name__ == "__main__" else (None, None, None)
WORKED_EXAMPLE = "6+(4-2)*3+9/3="

# What the page shows of the program: its output, without the lines typed.
OUTPUT_OF = """
    return Array.from(arguments[0].querySelectorAll("span.out"), s => s.textContent).join("");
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
        starts = [width(line[:m.start()]) for m in re.finditer(r"\S+", line)]
        title = lines[at - 1] if at > 0 else ""
        body = []
        for row in lines[at + 1:]:
            if row.strip() == "":
                break
            body.append(row)
        notes = []
        while body and width(body[-1]) - width(body[-1].lstrip()) == starts[1] and \
                "  " not in body[-1].strip():
            notes.insert(0, body.pop().strip())
        bounds = starts + [10**6]
        rows = []
        for row in body:
            cells = [cut(row, a, b).strip() for a, b in zip(bounds, bounds[1:])]
            if cells[0]:
                rows.append([[cell] if cell else [] for cell in cells])
            else:
                for parts, cell in zip(rows[-1], cells):
                    parts += [cell] if cell else []
        tables.append([title, line.split(), rows, notes])
    return tables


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
        service = Service(executable_path="/usr/bin/chromedriver")
        cls.driver = webdriver.Chrome(service=service, options=options)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.server.shutdown()
        cls.server.server_close()
        cls.profile.cleanup()

    def open(self, calculator):
        """A fresh page with the calculator chosen; its input line."""
        self.driver.get(self.url)
        WebDriverWait(self.driver, 30).until(
            lambda d: d.find_element(By.TAG_NAME, "body").get_attribute("data-ready"))
        return self.open_calculator(calculator)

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

    def advanced_session(self, lines):
        """Types the lines into the advanced calculator, then ends the input
        with Ctrl-D; the page must show the console program's output."""
        line = self.open("advanced")
        for text in lines:
            line.send_keys(text, Keys.ENTER)
        line.send_keys(Keys.CONTROL, "d")
        stdin = "".join(text + "\n" for text in lines).encode()
        self.assert_shows("advanced-transcript", self.native(ADVANCED, stdin))

    def test_worked_example(self):
        line = self.open("advanced")
        line.send_keys(WORKED_EXAMPLE, Keys.ENTER)
        # Until the input ends, all but the line break that its end writes.
        whole = self.native(ADVANCED, (WORKED_EXAMPLE + "\n").encode())
        self.assert_shows("advanced-transcript", whole[:-1])
        typed = self.driver.find_elements(By.CSS_SELECTOR, "#advanced-transcript span.typed")
        self.assertEqual([t.text for t in typed], [WORKED_EXAMPLE])
        self.driver.find_element(By.ID, "steps").click()  # the screenshot shows the table too
        self.driver.save_screenshot(os.path.join(os.path.dirname(os.path.abspath(SITE)),
                                                 "web-worked-example.png"))
        line.send_keys(Keys.CONTROL, "d")
        self.assert_shows("advanced-transcript", whole)

    def test_advanced_sessions(self):
        every_expression = [text for stdin, _ in advanced_transcripts.EXPRESSIONS
                            for text in stdin.decode("latin-1").split("\n")
                            if typeable(text.encode("latin-1"))]
        sessions = [
            ("an expression over two inputs", ["1+", "2="]),
            ("a wrong symbol, then a good expression", ["3+a=", "2*3="]),
            ("numbers read and printed as at the console",
             ["1e400-1e400=", "4.9e-324*1e308*1e16=", "0x1.8p1+.5e1-1e-400=", "-0x*1=",
              "0x1p-1074*0x1p1074=", "nan+1=", "-inf*1=", "123456789.123456789*1e20="]),
            ("every expression of the console transcripts", every_expression),
            ("Chinese among the input", ["1＋2=", "（1+2）="]),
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
        self.assert_shows("advanced-transcript", self.native(ADVANCED, b"2*3=\n1+\n1=\n1+\n5=\n"))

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
        self.assert_shows("advanced-transcript", self.native(ADVANCED, b"2*(3+\n4)=\n"))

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
                    else:
                        self.assertTrue(rejoined(parts, cell), (cell, parts))
        return shown

    def test_tables_of_steps(self):
        lines = [WORKED_EXAMPLE, "1+2)=", "2^3=", "5+=", "=", "1e300*1e5/7+0.1=",
                 "1152921504606846976*1=", "0.1+0.2=", "-35/2=", "1/0=", "0/0=", "(1+"]
        line = self.open("advanced")
        transcript_element = self.driver.find_element(By.ID, "advanced-transcript")
        for text in lines:
            line.send_keys(text, Keys.ENTER)
        line.send_keys(Keys.CONTROL, "d")
        stdin = "".join(text + "\n" for text in lines).encode()
        self.assert_shows("advanced-transcript", self.native(ADVANCED, stdin))
        steps = transcript.run(ADVANCED, stdin, args=["--steps"])[0].decode()
        tables = self.assert_tables(transcript_element, steps)
        # The worked example: a row for each number and character read,
        # ending with the result.
        self.assertEqual([row[1] for row in tables[0][2]], list(WORKED_EXAMPLE))
        self.assertEqual(tables[0][2][-1][3:], ["#", "15"])
        self.assertEqual(tables[0][3], ["结果为：15"])
        # The switch shows and hides them all at once.
        switch = self.driver.find_element(By.ID, "steps")
        table = transcript_element.find_element(By.CSS_SELECTOR, "table.steps")
        self.assertFalse(table.is_displayed())
        switch.click()
        self.assertTrue(table.is_displayed())
        self.assertTrue(switch.is_selected())

        basic = self.open_calculator("basic")
        for text in ["6+(4-2)*3+9/3#", "8/0#", "(1+2", "1+2)#"]:
            with self.subTest(text):
                basic.send_keys(text, Keys.ENTER)
                entry = self.driver.find_elements(By.CSS_SELECTOR, "#basic-log .entry")[-1]
                steps = transcript.run(BASIC, text.encode(), args=["--steps"])[0].decode()
                self.assert_tables(entry, steps)

    def test_basic_expressions(self):
        inputs = [stdin.decode() for stdin, _, _ in basic_transcripts.CASES if typeable(stdin)]
        inputs += ["8/0#", "6+(4-2)*3+9/3#", "中#"]
        line = self.open("basic")
        for text in inputs:
            with self.subTest(text):
                line.send_keys(text, Keys.ENTER)
                entries = self.driver.find_elements(By.CSS_SELECTOR, "#basic-log .entry")
                self.driver.execute_script("arguments[0].id = 'last-entry'", entries[-1])
                self.assert_shows("last-entry", self.native(BASIC, text.encode()))
                self.driver.execute_script("arguments[0].removeAttribute('id')", entries[-1])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
