"""The homework's views on the web page, in headless Chromium: the steps and
the drawing by either method, each table the console's with --method; the
basic calculator with letters as operands, as morvel --letters; and the
relation between operators beside the drawing, the cell that each step
consults marked as the drawing steps. Each test runs over http and from a
file, on a phone (360 px) and on a desktop (1280 px).

  web_views.py SITE MORVEL MORVEL_ADVANCED

Screenshots are saved beside SITE. axe-core as web_page.py takes it.
"""

import os
import pathlib
import re
import stat
import sys
import tempfile
import unittest

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select, WebDriverWait

import transcript
import web_page
from web_page import console_tables, flat_tables

if __name__ == "__main__":
    web_page.SITE, web_page.BASIC, web_page.ADVANCED = sys.argv[1:4]
    web_page.BUILD = os.path.dirname(os.path.abspath(web_page.SITE))
SITE, BASIC, ADVANCED = web_page.SITE, web_page.BASIC, web_page.ADVANCED

WIDTHS = [(360, 740), (1280, 900)]

# The textbook's question: the stacks of 8-(3+2*6)/5+4# by the one pass.
HOMEWORK = "8-(3+2*6)/5+4#"

# What each step of 3*(7-2)# by the one pass compares: θ1 on the stack and
# θ2 read, where the step rests on their relation.
TEXTBOOK = "3*(7-2)#"
TEXTBOOK_COMPARED = [None, ("#", "*"), ("*", "("), None, ("(", "-"), None, ("-", ")"),
                     ("(", ")"), ("*", "#"), ("#", "#")]


def steps_of(program, text, *args):
    """The console's tables for the expression, with these options."""
    return transcript.run(program, text.encode(), args=["--steps", *args])[0].decode()


def console_relation():
    """The relation as morvel --precedence prints it, by (θ1, θ2): '<',
    '>', '=' or '' where the two cannot meet."""
    lines = transcript.run(BASIC, b"", args=["--precedence"])[0].decode().split("\n")
    at = next(i for i, line in enumerate(lines) if line.startswith("θ1"))
    # the cells stand under their headings' columns
    heading = lines[at]
    columns = [(m.group(), web_page.width(heading[:m.start()]))
               for m in re.finditer(r"\S+", heading)][1:]  # past θ1＼θ2
    relation = {}
    for line in lines[at + 1:at + 8]:
        for read, column in columns:
            relation[line[0], read] = web_page.cut(line, column, column + 1).strip()
    return relation


class WebViews(unittest.TestCase):
    # The page's browser, server and the helpers that read it, as the
    # page's own tests have them.
    _borrowed = web_page.WebPage.__dict__
    setUpClass = _borrowed["setUpClass"]
    tearDownClass = _borrowed["tearDownClass"]
    for _name in ["viewport", "open", "wait_ready", "open_calculator", "script_errors", "view",
                  "marked_row", "assert_tables", "assert_view_follows", "read", "assert_reads",
                  "texts", "axe_serious", "sideways", "step_keys"]:
        locals()[_name] = _borrowed[_name]
    del _name

    def at_each_place(self, check):
        """`check(url, width)` for each way the page is opened, over http
        and from a file, at each width; a subtest each."""
        file_url = pathlib.Path(os.path.abspath(SITE), "index.html").as_uri()
        for how, url in [("http", self.url), ("file", file_url)]:
            for width, height in WIDTHS:
                with self.subTest(how=how, width=width):
                    self.viewport(width, height)
                    check(url, width)

    def open_with_steps(self, url, calculator):
        """A fresh page with the calculator chosen, its tables and drawing
        on; its input line, focused."""
        line = self.open(calculator, url)
        self.driver.find_element(By.ID, "steps").click()
        self.driver.find_element(By.ID, "view").click()
        line.click()
        return line

    def choose_method(self, method):
        Select(self.driver.find_element(By.ID, "method")).select_by_value(method)

    def wait_tables(self, element, console_output):
        """The tables under each expression in the element, once made again
        by the method chosen (those that come into view), are the console's."""
        expected = [table[0] for table in console_tables(console_output)]

        def titles():
            for holder in element.find_elements(By.CSS_SELECTOR, ".holder"):
                self.driver.execute_script("arguments[0].scrollIntoView()", holder)
            return [table[0] for table in self.driver.execute_script(web_page.TABLES_IN, element)]
        WebDriverWait(self.driver, 10).until(lambda d: titles() == expected)
        return self.assert_tables(element, console_output)

    def last_entry(self):
        entries = self.driver.find_elements(By.CSS_SELECTOR, "#basic-log .entry")
        return entries[-1]

    def test_tables_and_drawing_by_either_method(self):
        """Typed once, an expression's tables follow the method chosen, back
        and forth, each the console's with that --method, and the drawing
        steps through the one chosen; the transcript stays the calculator's."""
        basic_inputs = [HOMEWORK, "1/0+)#", "(1+2"]
        advanced_inputs = ["3*(7-2)=", "1.5/(2-2)+1="]
        def check(url, width):
            line = self.open_with_steps(url, "basic")
            for text in basic_inputs:
                line.send_keys(text, Keys.ENTER)
            log = self.driver.find_element(By.ID, "basic-log")
            entries = log.find_elements(By.CSS_SELECTOR, ".entry")
            for method in ["two-stacks", "postfix", "two-stacks"]:
                self.choose_method(method)
                for entry, text in zip(entries, basic_inputs):
                    self.wait_tables(entry, steps_of(BASIC, text, "--method=" + method))
            self.driver.execute_script("arguments[0].id = 'first-entry'", entries[0])
            self.assert_reads("first-entry", web_page.basic_at_terminal(HOMEWORK))
            # The drawing of the one chosen, step by step the console's
            # table; its postfix form, as the conversion makes it.
            tables = console_tables(steps_of(BASIC, HOMEWORK, "--method=two-stacks"))
            forms = [row[2] for row in flat_tables(console_tables(steps_of(BASIC, HOMEWORK)))[0][2]]
            self.driver.execute_script("arguments[0].click()",
                                       entries[0].find_element(By.CSS_SELECTOR, ".open-view"))
            line.click()
            self.assert_view_follows(tables, lambda table, row: forms[int(row[0]) - 1])

            line = self.open_calculator("advanced")
            for text in advanced_inputs:
                line.send_keys(text, Keys.ENTER)
            stdin = "".join(text + "\n" for text in advanced_inputs)
            element = self.driver.find_element(By.ID, "advanced-transcript")
            # Each calculator keeps its own choice, from its own method.
            self.assertEqual(Select(self.driver.find_element(By.ID, "method"))
                             .first_selected_option.get_attribute("value"), "two-stacks")
            for method in ["postfix", "two-stacks"]:
                self.choose_method(method)
                self.wait_tables(element, transcript.run(
                    ADVANCED, stdin.encode(), args=["--method=" + method])[0].decode())
                # the drawing of the newest, by the method chosen
                self.assertEqual(self.view()["title"], "转换过程：" if method == "postfix" else "")
            self.open_calculator("basic")
            self.assertEqual(Select(self.driver.find_element(By.ID, "method"))
                             .first_selected_option.get_attribute("value"), "two-stacks")
            self.assertEqual(self.sideways(), [])
            self.assertEqual(self.script_errors(), [])
        self.at_each_place(check)

    def test_letters_as_operands(self):
        """With the switch on, the basic calculator reads as morvel --letters
        at a terminal, its tables the console's; off, a letter is refused as
        ever. Letters go with the conversion alone: the two switches give way
        to each other, and an expression with letters keeps its conversion."""
        inputs = ["a+b*(c-d)-e/f#", "2*(3+4)#", "a+#", "ab#", "x"]
        with tempfile.TemporaryDirectory() as folder:
            letters = os.path.join(folder, "morvel-letters")
            pathlib.Path(letters).write_text('#!/bin/sh\nexec "%s" --letters "$@"\n' % BASIC)
            os.chmod(letters, stat.S_IRWXU)

            def check(url, width):
                line = self.open_with_steps(url, "basic")
                switch = self.driver.find_element(By.ID, "letters")
                switch.click()
                line.click()
                for text in inputs:
                    line.send_keys(text, Keys.ENTER)
                    self.driver.execute_script("arguments[0].id = 'last-entry'", self.last_entry())
                    self.assert_reads("last-entry", at_terminal_as(letters, text))
                    self.wait_tables(self.last_entry(), steps_of(BASIC, text, "--letters"))
                    self.driver.execute_script("arguments[0].removeAttribute('id')",
                                               self.last_entry())
                # Converted as asked: the line in place of the result is no
                # fault.
                first = "#basic-log .entry:first-child "
                self.assertEqual(self.texts(first + ".answer"), ["含字母的算术式只转换为后缀式，不求值"])
                self.assertEqual(self.texts(first + ".fault"), [])

                # The one pass turns letters off: a letter is refused again,
                # and digits go by the one pass; what was typed with letters
                # keeps its conversion.
                self.choose_method("two-stacks")
                self.assertFalse(switch.is_selected())
                line.click()
                for text in ["a+1#", "2*(3+4)#"]:
                    line.send_keys(text, Keys.ENTER)
                    self.driver.execute_script("arguments[0].id = 'last-entry'", self.last_entry())
                    self.assert_reads("last-entry", web_page.basic_at_terminal(text))
                    self.driver.execute_script("arguments[0].removeAttribute('id')",
                                               self.last_entry())
                entries = self.driver.find_elements(By.CSS_SELECTOR, "#basic-log .entry")
                self.wait_tables(entries[0], steps_of(BASIC, inputs[0], "--letters"))
                self.wait_tables(entries[1], steps_of(BASIC, inputs[1], "--letters"))
                self.wait_tables(entries[-1], steps_of(BASIC, "2*(3+4)#", "--method=two-stacks"))
                # Letters turn the conversion back on.
                switch.click()
                self.assertEqual(Select(self.driver.find_element(By.ID, "method"))
                                 .first_selected_option.get_attribute("value"), "postfix")
                self.wait_tables(entries[-1], steps_of(BASIC, "2*(3+4)#"))
                # Neither switch applies where it has no meaning: letters to
                # the advanced calculator, whose numbers have letters of
                # their own, and either to the practice.
                self.open_calculator("advanced")
                self.assertFalse(self.driver.find_element(By.ID, "letters-switch").is_displayed())
                self.assertTrue(self.driver.find_element(By.ID, "method-switch").is_displayed())
                self.open_calculator("practice")
                self.assertFalse(self.driver.find_element(By.ID, "letters-switch").is_displayed())
                self.assertFalse(self.driver.find_element(By.ID, "method-switch").is_displayed())
                self.assertEqual(self.script_errors(), [])
            self.at_each_place(check)

    def relation_state(self):
        """The relation beside the drawing: whether it is open, its marked
        cell as (θ1, θ2, relation) from its row's and column's headings, and
        the comparison said under the step's sentence."""
        return self.driver.execute_script("""
            const details = document.querySelector(".holder.viewing .view .relation");
            const cells = details.querySelectorAll("td.consulted");
            const comparison = details.closest(".view").querySelector(".comparison");
            let marked = null;
            if (cells.length === 1) {
                const cell = cells[0];
                const heading = cell.closest("table").tHead.rows[0].cells[cell.cellIndex];
                marked = [cell.parentElement.cells[0].textContent, heading.textContent,
                          cell.textContent];
            }
            return {open: details.open, marked, count: cells.length,
                    comparison: comparison.hidden ? null : comparison.textContent};""")

    def assert_relation_marks(self, compared, relation):
        """The marked cell and the comparison for a step that compares
        `compared` (θ1, θ2), or nothing."""
        state = self.relation_state()
        if compared is None:
            self.assertEqual([state["count"], state["comparison"]], [0, None])
            return
        on_stack, read = compared
        cell = relation[on_stack, read]
        self.assertEqual(state["marked"], [on_stack, read, cell])
        said = (f"比较：θ1 为栈顶的 {on_stack}，θ2 为读入的 {read}，{on_stack} {cell} {read}" if cell
                else f"比较：θ1 为栈顶的 {on_stack}，θ2 为读入的 {read}，两者不能相遇（表中为空）")
        self.assertEqual(state["comparison"], said)

    def test_relation_follows_the_drawing(self):
        """The relation stands beside the drawing, open on a desktop and
        folded on a phone, and is morvel --precedence's; the cell of θ1 and
        θ2 that each step compares is marked as Right and Left step the
        drawing, and the comparison is said under the step's sentence."""
        relation = console_relation()
        def check(url, width):
            line = self.open_with_steps(url, "basic")
            self.choose_method("two-stacks")
            line.click()
            line.send_keys(TEXTBOOK, Keys.ENTER)
            WebDriverWait(self.driver, 10).until(lambda d: self.view() is not None)
            state = self.relation_state()
            self.assertEqual(state["open"], width > 600)
            if width <= 600:
                self.driver.find_element(By.CSS_SELECTOR, ".view .relation summary").click()
                line.click()
            shown = self.driver.execute_script("""
                const table = document.querySelector(".view .relation table");
                return Array.from(table.rows).slice(1).flatMap(row =>
                    Array.from(row.cells).slice(1).map((cell, c) =>
                        [row.cells[0].textContent, table.rows[0].cells[c + 1].textContent,
                         cell.textContent]));""")
            self.assertEqual({(a, b): c for a, b, c in shown}, relation)
            rows = flat_tables(console_tables(steps_of(BASIC, TEXTBOOK, "--method=two-stacks")))
            self.assertEqual(len(rows[0][2]), len(TEXTBOOK_COMPARED))
            for at, compared in enumerate(TEXTBOOK_COMPARED):
                with self.subTest(step=at + 1):
                    self.assertEqual(self.view()["count"], "%d / 10" % (at + 1))
                    self.assert_relation_marks(compared, relation)
                line.send_keys(Keys.ARROW_RIGHT)
            for at in [8, 7, 6]:
                line.send_keys(Keys.ARROW_LEFT)
                self.assert_relation_marks(TEXTBOOK_COMPARED[at], relation)
            if width > 600:
                self.driver.execute_script(
                    "document.querySelector('.view').scrollIntoView({block: 'end'})")
            else:
                self.driver.execute_script(
                    "document.querySelector('.view .relation').scrollIntoView({block: 'end'})")
            self.driver.save_screenshot(os.path.join(web_page.BUILD,
                                                     "web-views-%d-relation.png" % width))

            # The conversion compares too, its evaluation nothing; a ')'
            # with no '(' meets the bottom, where the table is empty.
            self.choose_method("postfix")
            line.click()
            line.send_keys("1+2)#", Keys.ENTER)
            WebDriverWait(self.driver, 10).until(
                lambda d: (self.view() or {}).get("count") == "1 / 5")
            for compared in [None, ("#", "+"), None, ("+", ")"), ("#", ")")]:
                self.assert_relation_marks(compared, relation)
                line.send_keys(Keys.ARROW_RIGHT)
            line.send_keys("2*3#", Keys.ENTER)
            # the drawing moves on to it, at its first step
            WebDriverWait(self.driver, 10).until(
                lambda d: (self.view() or {}).get("count") == "1 / 5")
            self.assertEqual(self.view()["title"], "转换过程：")
            line.send_keys(Keys.END)
            self.assertEqual(self.view()["title"], "求值过程：")
            self.assert_relation_marks(None, relation)
            self.assertEqual(self.sideways(), [])
            self.assertEqual(self.script_errors(), [])
        self.at_each_place(check)

    def test_accessibility_of_the_views(self):
        """The switches and the relation shown, at a step that marks a cell:
        no serious or critical violation."""
        def check(url, width):
            line = self.open_with_steps(url, "basic")
            self.driver.find_element(By.ID, "letters").click()
            line.click()
            line.send_keys("a+b*(c-d)#", Keys.ENTER)
            WebDriverWait(self.driver, 10).until(lambda d: self.view() is not None)
            if width <= 600:
                self.driver.find_element(By.CSS_SELECTOR, ".view .relation summary").click()
                line.click()
            line.send_keys(Keys.ARROW_RIGHT)
            self.assertEqual(self.relation_state()["count"], 1)
            self.assertEqual(self.script_errors(), [])
            self.assertEqual(self.axe_serious(), [])
            # axe's own requests for the style sheet, which a page from a
            # file may not make, are no error of the page's
            self.driver.get_log("browser")
            self.driver.save_screenshot(os.path.join(web_page.BUILD,
                                                     "web-views-%d-letters.png" % width))
        self.at_each_place(check)


def at_terminal_as(program, line):
    """web_page.basic_at_terminal, for another program: the entry that the
    page must show for the line."""
    saved = web_page.BASIC
    web_page.BASIC = program
    try:
        return web_page.basic_at_terminal(line)
    finally:
        web_page.BASIC = saved


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
