"""The page for a class, in headless Chromium at a phone's width and a
desktop's, opened from a file and over http: the address follows what is
drawn or practised, a copied link opens the same drawing in a fresh
browser, and a drawing or a practice prints on A4 as a sheet, without its
controls, no row cut between pages, its link under it.

  web_class.py SITE MORVEL MORVEL_ADVANCED

The browser, the server and the helpers are web_page.py's. The PDFs and
their pages as PNGs are saved beside SITE, to be looked at.
"""

import base64
import os
import pathlib
import re
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.parse

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select, WebDriverWait

import web_page

# A4 portrait, in inches, as Chromium's printing takes it.
A4 = {"paperWidth": 8.27, "paperHeight": 11.69, "preferCSSPageSize": True}

# An expression whose tables take more than one A4 page, rows of several
# lines among them (its long postfix form wraps).
LONG = "(" + "+".join("%d*%d" % (i % 10, (i + 3) % 10) for i in range(24)) + ")#"


class WebClass(web_page.WebPage):
    def origins(self):
        """The page's address from a file and over http."""
        return [("file", pathlib.Path(os.path.abspath(web_page.SITE), "index.html").as_uri()),
                ("http", self.url)]

    def at_each_size(self, check):
        """The check at a phone's width and a desktop's, from a file and over
        http: check(width, origin, url)."""
        for width, height in [(360, 740), (1280, 900)]:
            for origin, url in self.origins():
                with self.subTest(width=width, origin=origin):
                    self.viewport(width, height)
                    check(width, origin, url)

    def fragment(self):
        return urllib.parse.urlsplit(self.driver.current_url).fragment

    def link_box(self, box_id):
        """What a link's box says: the link, the note, the status."""
        return self.driver.execute_script("""
            const box = document.getElementById(arguments[0]);
            const text = (selector) => {
                const node = box.querySelector(selector);
                return node.closest("[hidden]") ? null : node.textContent;
            };
            return {href: box.querySelector("a").href, link: text("a"),
                    note: text(".link-note"), status: text(".link-status")};""", box_id)

    def copy(self, box_id):
        """Copies the link of a box with its button; what the clipboard then
        holds, pasted into the input line of the calculator chosen."""
        button = self.driver.find_element(By.CSS_SELECTOR, "#%s .copy-link" % box_id)
        self.driver.execute_script("arguments[0].scrollIntoView({block: 'center'})", button)
        button.click()
        WebDriverWait(self.driver, 10).until(lambda d: self.link_box(box_id)["status"])
        line = self.driver.find_element(
            By.ID, self.driver.find_element(By.CSS_SELECTOR, "[name=calculator]:checked")
            .get_attribute("value") + "-line")
        saved = line.get_attribute("value")
        self.driver.execute_script("arguments[0].value = ''", line)
        line.send_keys(Keys.CONTROL, "v")
        pasted = line.get_attribute("value")
        self.driver.execute_script("arguments[0].value = arguments[1]", line, saved)
        return pasted

    def test_a_drawings_link_keeps_its_method_and_letters(self):
        def check(width, origin, url):
            # A method other than the calculator's own, and letters, are in
            # the address, and a fresh page opened with it draws the same.
            line = self.open("basic", url)
            self.driver.find_element(By.ID, "view").click()
            line.send_keys("3*(7-2)#", Keys.ENTER)
            WebDriverWait(self.driver, 10).until(lambda d: self.view() is not None)
            Select(self.driver.find_element(By.ID, "method")).select_by_value("two-stacks")
            WebDriverWait(self.driver, 10).until(
                lambda d: self.fragment() == "basic=3*(7-2)%23&method=two-stacks")
            drawn = self.view()
            self.assertEqual([caption for caption, _ in drawn["stacks"]],
                             ["运算符栈 OPTR", "运算数栈 OPND"])
            self.driver.get(url + "#basic=3*(7-2)%23&method=two-stacks")
            self.wait_ready()
            WebDriverWait(self.driver, 10).until(lambda d: self.view() == drawn)
            self.assertEqual(Select(self.driver.find_element(By.ID, "method"))
                             .first_selected_option.get_attribute("value"), "two-stacks")
            # The calculator's own method is left out of its link.
            Select(self.driver.find_element(By.ID, "method")).select_by_value("postfix")
            WebDriverWait(self.driver, 10).until(
                lambda d: self.fragment() == "basic=3*(7-2)%23")
            self.driver.get(url + "#basic=a%2Bb*c%23&letters=on")
            self.wait_ready()
            WebDriverWait(self.driver, 10).until(lambda d: self.view() is not None)
            self.assertTrue(self.driver.find_element(By.ID, "letters").is_selected())
            self.assertIn("abc*+", self.driver.find_element(By.ID, "basic").text)
            self.assertEqual(self.fragment(), "basic=a%2Bb*c%23&letters=on")
        self.at_each_size(check)

    def test_the_address_follows_and_a_copied_link_opens_the_same_drawing(self):
        def check(width, origin, url):
            line = self.open("advanced", url)
            entries = self.driver.execute_script("return history.length")
            line.send_keys("1+", Keys.ENTER)
            line.send_keys("2=", Keys.ENTER)
            line.send_keys("2*(3+4)=", Keys.ENTER)
            # The newest expression, even with the drawing off.
            WebDriverWait(self.driver, 10).until(
                lambda d: self.fragment() == "advanced=2*(3%2B4)%3D")
            basic = self.open_calculator("basic")
            WebDriverWait(self.driver, 10).until(lambda d: self.fragment() == "")
            basic.send_keys("9-8/4#", Keys.ENTER)
            WebDriverWait(self.driver, 10).until(lambda d: self.fragment() == "basic=9-8%2F4%23")
            # Each calculator its own; an earlier expression drawn again.
            self.open_calculator("advanced")
            WebDriverWait(self.driver, 10).until(
                lambda d: self.fragment() == "advanced=2*(3%2B4)%3D")
            self.driver.find_element(By.ID, "view").click()
            WebDriverWait(self.driver, 10).until(lambda d: self.view() is not None)
            first = self.driver.find_element(By.CSS_SELECTOR, "#advanced-transcript .open-view")
            self.driver.execute_script("arguments[0].click()", first)
            WebDriverWait(self.driver, 10).until(
                lambda d: self.fragment() == "advanced=1%2B%0A2%3D")
            self.assertEqual(self.view()["mark"], "1")
            line.send_keys("6+(4-2)*3+9/3=", Keys.ENTER)
            WebDriverWait(self.driver, 10).until(
                lambda d: self.fragment() == "advanced=6%2B(4-2)*3%2B9%2F3%3D")
            # Never a new entry in the history.
            self.assertEqual(self.driver.execute_script("return history.length"), entries)
            WebDriverWait(self.driver, 10).until(lambda d: self.view()["say"].startswith("第 1 步"))
            for _ in range(4):
                line.send_keys(Keys.ARROW_RIGHT)
            box = self.link_box("drawing-link")
            self.assertEqual(box["href"], self.driver.current_url)
            if origin == "http":
                self.assertEqual(box["link"], self.driver.current_url)
                self.assertIsNone(box["note"])
            else:
                # Not the path on this computer's disk, and a word on it.
                self.assertEqual(box["link"], "index.html#advanced=6%2B(4-2)*3%2B9%2F3%3D")
                self.assertIn("只在这台电脑上", box["note"])
            copied = self.copy("drawing-link")
            self.assertEqual(self.link_box("drawing-link")["status"], "链接已复制。")
            self.assertEqual(copied, self.driver.current_url)
            self.assertEqual(self.axe_serious(), [])
            self.shoot(width, origin, "copied")
            self.assertEqual(self.script_errors(), [])
            # A fresh browser opens the same drawing: the expression's
            # transcript alone, its first step drawn.
            with fresh_browser() as other:
                other.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                    "width": width, "height": 900, "deviceScaleFactor": 1, "mobile": width < 600})
                other.get(copied)
                WebDriverWait(other, 30).until(
                    lambda d: d.execute_script(web_page.VIEW) is not None)
                drawn = other.execute_script(web_page.VIEW)
                self.driver.find_element(By.TAG_NAME, "body").send_keys(Keys.HOME)
                self.assertEqual(drawn, self.view())
                self.assertEqual(other.execute_script(
                    web_page.OUTPUT_OF, other.find_element(By.ID, "advanced-transcript")),
                    self.native(web_page.ADVANCED, b"6+(4-2)*3+9/3=\n")[:-1])
            # A link put in the address of the open page is followed, and
            # stays the address.
            self.driver.execute_script("location.hash = '#basic=7-2%23'")
            WebDriverWait(self.driver, 10).until(lambda d: self.shown("basic-log").endswith(
                self.native(web_page.BASIC, b"7-2#")))
            self.assertTrue(self.driver.find_element(By.ID, "basic").is_displayed())
            time.sleep(0.3)
            self.assertEqual(self.fragment(), "basic=7-2%23")
        self.at_each_size(check)

    def practise(self, text):
        """Starts a practice of the text from the practice's line."""
        line = self.driver.find_element(By.ID, "practice-line")
        self.driver.execute_script("arguments[0].value = arguments[1]", line, text)
        line.send_keys(Keys.ENTER)
        WebDriverWait(self.driver, 10).until(
            lambda d: "choice" in d.switch_to.active_element.get_attribute("class"))

    def test_the_practice_link(self):
        text, fragment = web_page.PRACTICE[1][:2]
        def check(width, origin, url):
            self.open("advanced", url)
            self.open_practice(text)
            # The address is replaced at most ten times a second.
            WebDriverWait(self.driver, 10).until(
                lambda d: self.fragment() == "practice=" + fragment)
            box = self.link_box("practice-link")
            self.assertEqual(box["href"], self.driver.current_url)
            if origin == "http":
                self.assertEqual(box["link"], self.driver.current_url)
                self.assertIsNone(box["note"])
            else:
                self.assertEqual(box["link"], "index.html#practice=" + fragment)
                self.assertIn("只在这台电脑上", box["note"])
            # A link too long to send is not made: the address keeps none.
            self.practise("中" * 8000 + "=")
            box = self.link_box("practice-link")
            self.assertEqual([box["link"], box["note"]], [None, "这个算术式太长，不便做成链接。"])
            WebDriverWait(self.driver, 10).until(lambda d: self.fragment() == "")
            self.practise(text)
            self.assertEqual(self.copy("practice-link"), self.driver.current_url)
            # Where the browser refuses the clipboard, the link is selected
            # for the reader to copy.
            self.driver.execute_script("""
                navigator.clipboard.writeText = () => Promise.reject(new Error("refused"));
                document.execCommand = () => false;""")
            self.driver.find_element(By.CSS_SELECTOR, "#practice-link .copy-link").click()
            WebDriverWait(self.driver, 10).until(lambda d: self.link_box("practice-link")["status"])
            self.assertEqual(self.link_box("practice-link")["status"],
                             "浏览器不让网页复制：链接已选中，请按 Ctrl+C 复制（Mac 上是 Command+C）。")
            self.assertEqual(self.driver.execute_script("return String(getSelection())"),
                             self.link_box("practice-link")["link"])
            self.assertEqual(self.axe_serious(), [])
            self.shoot(width, origin, "practice-link")
            self.assertEqual(self.script_errors(), [])
        self.at_each_size(check)

    def print_sheet(self, name):
        """The page printed on A4: the PDF's pages as text, and the PDF and
        its pages as PNGs saved beside SITE. First, in the print view, no
        serious or critical violation of axe-core's."""
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print"})
        try:
            self.assertEqual(self.axe_serious(), [])
        finally:
            self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": ""})
        pdf = base64.b64decode(self.driver.execute_cdp_cmd("Page.printToPDF", A4)["data"])
        path = os.path.join(web_page.BUILD, "class-%s.pdf" % name)
        pathlib.Path(path).write_bytes(pdf)
        subprocess.run(["pdftoppm", "-r", "50", "-png", path, path[:-4]], check=True)
        info = subprocess.run(["pdfinfo", path], capture_output=True, text=True, check=True).stdout
        self.assertRegex(info, r"Page size:.*\(A4\)")
        pages = int(re.search(r"Pages:\s+(\d+)", info).group(1))
        return [subprocess.run(["pdftotext", "-f", str(p), "-l", str(p), "-layout", path, "-"],
                               capture_output=True, text=True, check=True).stdout
                for p in range(1, pages + 1)], path

    def controls(self):
        """The words of the page's buttons, and of the choice of printing
        the answers."""
        return self.driver.execute_script("""
            return Array.from(document.querySelectorAll("button, .print-choice"),
                              e => e.textContent.trim()).filter(t => t !== "");""")

    def setUp(self):
        super().setUp()
        self.errors = []

    def axe_serious(self):
        """As web_page's; what axe-core itself logs is not the page's: from
        a file it may not read the style sheet, and says so."""
        self.errors += super().script_errors()
        found = super().axe_serious()
        self.driver.get_log("browser")
        return found

    def script_errors(self):
        errors = self.errors + super().script_errors()
        self.errors = []
        return errors

    def assert_no_controls(self, pages):
        text = "".join(pages)
        for words in self.controls():
            self.assertNotIn(words, text)

    def assert_rows_whole(self, path):
        """No row of a table cut between pages: on each page after the
        first, the line under a table's headings starts in the column of
        the steps' numbers, not with the rest of a row in the next column."""
        words = subprocess.run(["pdftotext", "-bbox", path, "-"], capture_output=True,
                               text=True, check=True).stdout
        cut = []
        for number, page in enumerate(re.findall(r"<page.*?</page>", words, re.S)[1:], 2):
            lines = {}
            for x, y, word in re.findall(
                    r'<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>([^<]*)</word>', page):
                lines.setdefault(round(float(y)), []).append((float(x), word))
            lines = [sorted(line) for _, line in sorted(lines.items())]
            for at, line in enumerate(lines[:-1]):
                if line[0][1] == "步骤" and lines[at + 1][0][0] >= line[1][0] - 1:
                    cut.append((number, lines[at + 1]))
        self.assertEqual(cut, [])

    def test_a_drawing_prints_as_a_sheet(self):
        def check(width, origin, url):
            self.driver.get("about:blank")
            self.driver.get(url + "#basic=" + urllib.parse.quote(LONG, safe=""))
            self.wait_ready()
            WebDriverWait(self.driver, 10).until(lambda d: self.view() is not None)
            for _ in range(3):
                self.driver.find_element(By.TAG_NAME, "body").send_keys(Keys.ARROW_RIGHT)
            pages, path = self.print_sheet("drawing-%d-%s" % (width, origin))
            self.assertGreater(len(pages), 1)
            self.assert_no_controls(pages)
            self.assert_rows_whole(path)
            # The tables, though the switch hides them on the screen; the
            # drawing at its step; the link last.
            text = "".join(pages)
            self.assertIn("转换过程：", text)
            self.assertIn("求值过程：", text)
            self.assertIn("第 4 步", text)
            link = self.link_box("drawing-link")["link"]
            self.assertTrue(pages[-1].rstrip().endswith(link[-30:]), pages[-1][-200:])
            self.assertEqual(self.script_errors(), [])
        self.at_each_size(check)

    def test_a_practice_prints_with_or_without_its_answers(self):
        text = web_page.PRACTICE[1][0]
        def check(width, origin, url):
            self.open("advanced", url)
            self.open_practice(text)
            kinds = web_page.PRACTICE_ACTIONS[text]
            for kind in kinds[:5]:
                self.answer(kind)
            answers = self.driver.execute_script("""
                return Array.from(document.querySelectorAll("#practice td[data-answer]"),
                                  c => c.dataset.answer);""")
            self.assertEqual(len(answers), len(kinds))
            for with_answers in [False, True]:
                choice = self.driver.find_element(By.ID, "print-answers")
                if choice.is_selected() != with_answers:
                    choice.click()
                name = "practice-%s-%d-%s" % ("answers" if with_answers else "blank", width, origin)
                pages, path = self.print_sheet(name)
                self.assert_no_controls(pages)
                self.assert_rows_whole(path)
                flat = re.sub(r"\s", "", "".join(pages))
                # Every row, whatever the practice has come to; its answer
                # as the teacher chose.
                self.assertIn(re.sub(r"\s", "", web_page.PRACTICE[1][0]), flat)
                for answer in answers:
                    if with_answers:
                        self.assertIn(re.sub(r"\s", "", answer), flat)
                for answer in ["入运算符栈", "出栈，输出到后缀式", "返回结果"]:
                    self.assertEqual(answer in flat, with_answers, answer)
                self.assertNotIn("？", flat)
                link = self.link_box("practice-link")["link"]
                self.assertTrue(pages[-1].rstrip().endswith(link[-30:]), pages[-1][-200:])
            self.assertEqual(self.script_errors(), [])
        self.at_each_size(check)

    def shoot(self, width, origin, what):
        self.driver.save_screenshot(os.path.join(web_page.BUILD,
                                                 "class-%d-%s-%s.png" % (width, origin, what)))


class fresh_browser:
    """Another Chromium, with a profile of its own."""

    def __enter__(self):
        self.profile = tempfile.TemporaryDirectory(prefix="chromium-")
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                     "--user-data-dir=" + self.profile.name):
            options.add_argument(flag)
        self.driver = webdriver.Chrome(service=Service(executable_path="/usr/bin/chromedriver"),
                                       options=options)
        return self.driver

    def __exit__(self, *exc):
        self.driver.quit()
        self.profile.cleanup()


def load_tests(loader, tests, pattern):
    """This file's tests, not web_page.py's that WebClass inherits."""
    names = [name for name in loader.getTestCaseNames(WebClass) if name in WebClass.__dict__]
    return unittest.TestSuite(WebClass(name) for name in names)


if __name__ == "__main__":
    web_page.SITE, web_page.BASIC, web_page.ADVANCED = sys.argv[1:4]
    web_page.BUILD = os.path.dirname(os.path.abspath(web_page.SITE))
    unittest.main(argv=sys.argv[:1] + sys.argv[4:])
