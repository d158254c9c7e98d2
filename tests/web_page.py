"""The web page in headless Chromium: what it shows for each input is what
the console programs write for the same input, byte for byte in UTF-8.

  web_page.py SITE MORVEL MORVEL_ADVANCED

The page is served from 127.0.0.1 by this script; a screenshot after the
worked example is saved beside SITE.
"""

import functools
import http.server
import os
import sys
import tempfile
import threading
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
                     "--window-size=900,1000", "--user-data-dir=" + cls.profile.name):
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
