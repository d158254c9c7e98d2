"""The web page's practice in headless Chromium: sets of exercises behind
one link, random sets from a seed, questions on the stacks after each step,
either method's tables, and what the page says to a link it cannot take.
Each test runs from a file and over http, at 360 px and 1280 px.

  web_practice.py SITE MORVEL MORVEL_ADVANCED

The page is served from 127.0.0.1 (web_page.py's server); screenshots are
saved beside SITE.
"""

import os
import pathlib
import re
import sys
import tempfile
import unittest
import urllib.parse

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

import transcript
import web_page

# What the practice shows: where the set stands, the exercise, the
# question asked (choices or stacks), the answer's feedback, the scores, the
# rows shown and the current one, what has the focus, and what the page
# says of the link.
BOARD = """
    const board = document.getElementById("practice-board");
    const $ = (selector) => board.querySelector(selector);
    const shown = (selector) => $(selector).closest("[hidden]") === null;
    const current = board.querySelector("table.steps tr.current");
    return {
        message: document.getElementById("practice-message").textContent,
        board: !board.hidden,
        set: shown(".practice-set") ? $(".practice-set").textContent : null,
        list: shown(".practice-list") ?
            Array.from(board.querySelectorAll(".practice-list li"), li => li.textContent) : null,
        about: $(".practice-about").textContent,
        ask: shown(".practice-question") ? $(".practice-ask").textContent : null,
        stacks: shown(".practice-stacks") ? $(".practice-stacks-ask").textContent : null,
        fields: shown(".practice-stacks") ?
            Array.from(board.querySelectorAll(".practice-fields label"),
                       l => l.querySelector("span").textContent) : null,
        feedback: $(".practice-feedback").textContent,
        score: shown(".practice-score") ? $(".practice-score").textContent : null,
        next: shown(".practice-next"),
        summary: shown(".practice-summary") ?
            Array.from(board.querySelectorAll(".practice-summary li, .practice-total"),
                       e => e.textContent) : null,
        shown: Array.from(board.querySelectorAll("table.steps tbody tr[data-step]"))
            .filter(r => r.getClientRects().length > 0)
            .map(r => Array.from(r.cells, c => c.textContent)),
        current: current === null ? null : Array.from(current.cells, c => c.textContent),
        link: $(".practice-link a").getAttribute("href"),
        focused: document.activeElement.closest(".practice-fields") ? "field" :
                 document.activeElement.closest(".practice-next") ? "next" :
                 document.activeElement.className,
    };
"""

# Every table of the practice, each cell as it reads once answered: the
# headings and the rows.
PRACTICE_TABLES = """
    return Array.from(document.querySelectorAll("#practice-board table.steps"), table => [
        Array.from(table.tHead.rows[0].cells, c => c.textContent),
        Array.from(table.tBodies[0].rows).filter(r => r.dataset.step !== undefined)
            .map(r => Array.from(r.cells, c => c.dataset.answer ?? c.textContent))]);
"""

# The actions of the rows of 3*(7-2)# by its own method: the conversion,
# then the evaluation.
CONVERSION_KINDS = ["operand_emitted", "operator_pushed", "operator_pushed", "operand_emitted",
                    "operator_pushed", "operand_emitted", "operator_emitted",
                    "parentheses_removed", "operator_emitted", "end_met"]
EVALUATION_KINDS = ["operand_pushed"] * 3 + ["operator_evaluated"] * 2 + ["result_returned"]

# Wrong answers for the stacks after step 7 of 3*(7-2)# by two stacks
# ("- 出栈，运算 7-2=5": then OPTR is # * ( and OPND 3 5): what is typed in
# each field, and the sentence the page says to it.
WRONG_AFTER_STEP_7 = [
    ("# * (", "3 7", "运算数栈 OPND 从栈底数第 2 个应是 5，不是 7："
                     "这是第 7 步“- 出栈，运算 7-2=5”的结果。"),
    ("# * (", "4 5", "运算数栈 OPND 从栈底数第 1 个应是 3，不是 4："
                     "第 7 步没有动它，它在这一步之前就在那里。"),
    ("# * (", "3 5 2", "运算数栈 OPND 只有 2 个，从栈底数第 3 个的 2 是多出来的："
                       "第 7 步“- 出栈，运算 7-2=5”把它取走了。"),
    ("# * (", "3 5 9", "运算数栈 OPND 只有 2 个，从栈底数第 3 个的 9 是多出来的："
                       "第 7 步之前它也不在那里。"),
    ("*(-", "3 5", "运算符栈 OPTR 只有 2 个，从栈底数第 3 个的 - 是多出来的："
                   "第 7 步“- 出栈，运算 7-2=5”把它取走了。"),
    ("# *", "3 5", "运算符栈 OPTR 应有 3 个，从栈底数第 3 个应是 (，这里缺了它："
                   "第 7 步没有动它，它在这一步之前就在那里。"),
]


def console_rows(program, text, args):
    """The rows of the console's tables of steps, each as its cells (tsv,
    uncut), and the headings of each table."""
    stdin = text + "\n" if text.endswith("=") else text
    tsv = transcript.run(program, stdin.encode(), args=["--steps=tsv"] + args)[0].decode()
    lines = [line.split("\t") for line in tsv.split("\n")]
    return ([cells for cells in lines if cells[0].isdigit()],
            [cells for cells in lines if cells[0] == "步骤"])


def depth(text):
    """How deep an expression's parentheses nest."""
    deepest = level = 0
    for c in text:
        level += {"(": 1, ")": -1}.get(c, 0)
        deepest = max(deepest, level)
    return deepest


class PracticePage(web_page.WebPage):
    """The practice, on web_page.py's page and browser."""

    def ways(self):
        """From a file and over http, at a phone's width and a desktop's."""
        from_file = pathlib.Path(os.path.abspath(web_page.SITE), "index.html").as_uri()
        for url in (from_file, self.url):
            for width in (360, 1280):
                yield url, width

    def open_link(self, url, width, fragment):
        self.viewport(width, 800)
        self.driver.get("about:blank")
        self.driver.get(url + "#practice=" + fragment)
        self.wait_ready()

    def board(self):
        return self.driver.execute_script(BOARD)

    def type_stacks(self, *lists):
        """Types each list into its field, then Enter."""
        fields = self.driver.find_elements(By.CSS_SELECTOR, ".practice-fields input")
        self.assertEqual(len(fields), len(lists))
        for field, typed in zip(fields, lists):
            field.clear()
            field.send_keys(typed)
        fields[-1].send_keys(Keys.ENTER)

    def test_a_set_goes_on_to_the_next_exercise(self):
        """Two expressions behind one link, each of its calculator: 下一题
        after the first one's score, and at the end each one's score and
        the set's."""
        first = web_page.PRACTICE_ACTIONS["3*(7-2)="]
        second = web_page.PRACTICE_ACTIONS["1+a="]
        for url, width in self.ways():
            with self.subTest(url=url[:4], width=width):
                self.open_link(url, width, "3*(7-2)%3D;1%2Ba%3D")
                state = self.board()
                self.assertEqual(state["set"], "第 1 / 2 题")
                self.assertEqual(state["list"], ["3*(7-2)=", "1+a="])
                self.assertEqual(state["about"], "3*(7-2)=：高级计算器（一遍求值）的表")
                for at, kind in enumerate(first):
                    if at == 2:
                        self.answer("operand_pushed")
                        self.assertTrue(self.board()["feedback"].startswith("不对："))
                    self.answer(kind)
                state = self.board()
                self.assertEqual(state["score"], "练习完成：10 步中，第一次就答对了 9 步。")
                self.assertTrue(state["next"])
                self.assertEqual(state["focused"], "next")
                self.assertIsNone(state["summary"])
                self.driver.switch_to.active_element.send_keys(Keys.ENTER)
                state = self.board()
                self.assertEqual([state["set"], state["about"], state["score"], state["shown"]],
                                 ["第 2 / 2 题", "1+a=：高级计算器（一遍求值）的表", None,
                                  [state["current"]]])
                for kind in second:
                    self.answer(kind)
                state = self.board()
                self.assertEqual(state["score"], "练习完成：3 步中，第一次就答对了 3 步。")
                self.assertFalse(state["next"])
                self.assertEqual(state["summary"], [
                    "第 1 题 3*(7-2)=：10 问中，第一次就答对了 9 问。",
                    "第 2 题 1+a=：3 问中，第一次就答对了 3 问。",
                    "这一组 2 题：共 13 问，第一次就答对了 12 问。"])
                self.assertEqual(self.sideways(), [])
                self.assertEqual(self.script_errors(), [])

    def test_stack_questions_after_each_step(self):
        """With ask=action,stacks every step but the last of each table is
        followed by its stacks (in a conversion, the operator stack and the
        postfix form): a right answer shows the next row, whose stacks they
        are; a wrong one names the entry. '3 7' is wrong where '3 7 2' is
        right; '372' and '# 3 7 2' are right."""
        rows, _ = console_rows(web_page.BASIC, "3*(7-2)#", [])
        conversion, evaluation = rows[:10], rows[10:]
        self.assertEqual([len(conversion), len(evaluation)],
                         [len(CONVERSION_KINDS), len(EVALUATION_KINDS)])
        for url, width in self.ways():
            with self.subTest(url=url[:4], width=width):
                self.open_link(url, width, "3*(7-2)%23&ask=action,stacks")
                asked = 0
                for table, kinds, lists in [(conversion, CONVERSION_KINDS, "运算符栈 OPTR、后缀式"),
                                            (evaluation, EVALUATION_KINDS, "运算数栈 OPND")]:
                    for at, kind in enumerate(kinds):
                        self.answer(kind)
                        asked += 1
                        if at == len(kinds) - 1:
                            continue
                        asked += 1
                        state = self.board()
                        self.assertEqual(state["stacks"], "第 %d 步之后，%s里有什么？（第 %d / 30 问）"
                                         % (at + 1, lists, asked))
                        self.assertEqual(state["fields"], lists.split("、"))
                        self.assertEqual(state["focused"], "field")
                        # The row asked about is shown whole, its action told.
                        self.assertEqual(state["current"], table[at])
                        after = table[at + 1][1:3] if table is conversion else table[at + 1][1:2]
                        if table is conversion and at == 5:
                            self.type_stacks(after[0], "3 7")
                            self.assertEqual(self.board()["feedback"],
                                             "不对：后缀式应有 3 个，第 3 个应是 2，这里缺了它："
                                             "这是第 6 步“2 输出到后缀式”的结果。")
                            self.assertEqual(self.board()["focused"], "field")
                            after = [after[0], "372"]
                        elif table is evaluation and at == 2:
                            self.assertEqual(after, ["3 7 2"])
                            after = ["# 3 7 2"]
                        self.type_stacks(*after)
                        state = self.board()
                        self.assertEqual(state["feedback"], "对！第 %d 步之后就是下一行的样子。"
                                         % (at + 1))
                        # The next row shows them, its action asked.
                        hidden = state["current"].index("？")
                        self.assertEqual(state["current"][:hidden], table[at + 1][:hidden])
                state = self.board()
                self.assertEqual(state["score"], "练习完成：30 问中，第一次就答对了 29 问。")
                self.assertEqual(state["shown"], rows)
                self.assertEqual(self.script_errors(), [])

    def test_what_a_wrong_stack_answer_is_told(self):
        """By two stacks, after step 7 of the textbook's 3*(7-2)#: each
        wrong answer is told in one sentence which entry is wrong and why;
        the stacks may be typed as the tables write them, or the operators
        without '#' or spaces."""
        rows, _ = console_rows(web_page.BASIC, "3*(7-2)#", ["--method=two-stacks"])
        kinds = web_page.PRACTICE_ACTIONS["3*(7-2)="]
        for url, width in self.ways():
            with self.subTest(url=url[:4], width=width):
                self.open_link(url, width, "3*(7-2)%23&method=two-stacks&ask=action,stacks")
                self.assertEqual(self.board()["about"],
                                 "3*(7-2)#：基本计算器用 OPTR、OPND 两个栈边读边算的表")
                for at, kind in enumerate(kinds[:-1]):
                    self.answer(kind)
                    if at == 6:
                        for optr, opnd, said in WRONG_AFTER_STEP_7:
                            self.type_stacks(optr, opnd)
                            self.assertEqual(self.board()["feedback"], "不对：" + said)
                    optr, opnd = rows[at + 1][1:3]
                    self.type_stacks(optr.replace("# ", "").replace(" ", "") if at % 2 else optr,
                                     opnd)
                    self.assertEqual(self.board()["feedback"], "对！第 %d 步之后就是下一行的样子。"
                                     % (at + 1))
                self.answer(kinds[-1])
                self.assertEqual(self.board()["score"], "练习完成：19 问中，第一次就答对了 18 问。")
                self.assertEqual(self.script_errors(), [])

    def test_tables_by_method(self):
        """The method of the link picks the tables, the console's own for
        --method; letters in a conversion are operands, as with --letters."""
        homework = "a+b*(c-d)-e/f#"
        cases = [
            ("3*(7-2)#", "two-stacks", web_page.BASIC, ["--method=two-stacks"],
             "3*(7-2)#：基本计算器用 OPTR、OPND 两个栈边读边算的表"),
            ("3*(7-2)=", "postfix", web_page.ADVANCED, ["--method=postfix"],
             "3*(7-2)=：高级计算器先转换为后缀式、再求值的表"),
            ("1.5*(2-0.25)=", "", web_page.ADVANCED, [],
             "1.5*(2-0.25)=：高级计算器（一遍求值）的表"),
            ("8-(3+2*6)/5+4#", "", web_page.BASIC, [],
             "8-(3+2*6)/5+4#：基本计算器（先转换为后缀式，再求值）的表"),
            (homework, "", web_page.BASIC, ["--letters"], homework + "：含字母，只转换为后缀式的表"),
            (homework, "postfix", web_page.BASIC, ["--letters"],
             homework + "：含字母，只转换为后缀式的表"),
            # Letters have no value to carry out: by two stacks the letter
            # is the console's wrong symbol.
            (homework, "two-stacks", web_page.BASIC, ["--method=two-stacks"],
             homework + "：基本计算器用 OPTR、OPND 两个栈边读边算的表"),
        ]
        for url, width in self.ways():
            for text, method, program, args, about in cases:
                with self.subTest(url=url[:4], width=width, text=text, method=method):
                    fragment = urllib.parse.quote(text, safe="") + ("&method=" + method if method else "")
                    self.open_link(url, width, fragment)
                    rows, headings = console_rows(program, text, args)
                    tables = self.driver.execute_script(PRACTICE_TABLES)
                    self.assertEqual([t[0] for t in tables], headings)
                    self.assertEqual([row for t in tables for row in t[1]], rows)
                    self.assertEqual(self.board()["about"], about)
                    self.assertEqual(self.script_errors(), [])

    def random_set(self, driver, url, fragment):
        """The exercises of a random set that a link opens in a browser,
        and the address it ends at."""
        driver.get("about:blank")
        driver.get(url + "#practice=" + fragment)
        WebDriverWait(driver, 30).until(
            lambda d: d.find_element(By.TAG_NAME, "body").get_attribute("data-ready"))
        shown = driver.execute_script(
            "return Array.from(document.querySelectorAll('.practice-list li'), li => li.textContent)")
        # The address is replaced at most ten times a second.
        WebDriverWait(driver, 10).until(
            lambda d: "seed=" in d.execute_script("return location.hash"))
        return shown, driver.execute_script("return location.hash")

    def test_random_sets_that_a_class_shares(self):
        """A seed gives the same exercises in a fresh browser, another seed
        others; without one the page picks one and puts it in the address.
        Each level's exercises are well-formed for the console, as long and
        as deep as it says; with method=postfix level 3 has letters."""
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        profile = tempfile.TemporaryDirectory(prefix="chromium-")
        for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                     "--window-size=900,1400", "--user-data-dir=" + profile.name):
            options.add_argument(flag)
        other = webdriver.Chrome(service=Service(executable_path="/usr/bin/chromedriver"),
                                 options=options)
        try:
            for url, width in self.ways():
                with self.subTest(url=url[:4], width=width):
                    self.viewport(width, 800)
                    seven, address = self.random_set(self.driver, url, "random&seed=7")
                    self.assertEqual(address, "#practice=random&seed=7")
                    self.assertEqual(len(seven), 5)
                    self.assertEqual(self.random_set(other, url, "random&seed=7")[0], seven)
                    self.assertNotEqual(self.random_set(other, url, "random&seed=8")[0], seven)
                    self.assertTrue(self.board()["set"].startswith(
                        "第 1 / 5 题　随机出的 5 题（难度 1，种子 7）"), self.board()["set"])
                    picked, address = self.random_set(self.driver, url, "random&level=2&n=3")
                    self.assertRegex(address, r"^#practice=random&seed=\d+&level=2&n=3$")
                    self.assertEqual(self.random_set(other, url, address[len("#practice="):]),
                                     (picked, address))
            for level, (fewest, most, deep) in {1: (3, 3, 0), 2: (4, 5, 1), 3: (5, 6, 2)}.items():
                for method, letters in [("", False), ("&method=two-stacks", False),
                                        ("&method=postfix", level == 3)]:
                    with self.subTest(level=level, method=method):
                        shown, _ = self.random_set(
                            self.driver, self.url, "random&seed=42&n=20&level=%d%s" % (level, method))
                        self.assertEqual(len(set(shown)), 20)
                        for text in shown:
                            operands = re.findall(r"[a-z]" if letters else r"\d", text)
                            self.assertTrue(fewest <= len(operands) <= most, text)
                            self.assertEqual(depth(text), deep, text)
                            out, status = transcript.run(web_page.BASIC, text.encode(),
                                                         args=["--letters"] if letters else [])
                            self.assertEqual(status, 0, text)
                            self.assertIn("不求值" if letters else "结果为：", out.decode(), text)
        finally:
            other.quit()
            profile.cleanup()

    def test_what_the_link_says(self):
        """The link's grammar: each part it cannot take is named on the page
        and left out, never a page without a practice or a word; the link the
        page gives back is the practice's own, defaults left out."""
        cases = [
            # today's links of one expression
            ("3*(7-2)%3D", [], ["3*(7-2)="], "3*(7-2)%3D"),
            # not valid percent-encoding: the characters as they are
            ("%E0%A4%ZZ1+2=", [], ["%E0%A4%ZZ1+2="], "%25E0%25A4%25ZZ1%2B2%3D"),
            # the example, and parameters in any order
            ("3*(7-2)%3D;8-(3%2B2*6)%2F5%2B4%23&ask=action,stacks", [],
             ["3*(7-2)=", "8-(3+2*6)/5+4#"], "3*(7-2)%3D;8-(3%2B2*6)%2F5%2B4%23&ask=action,stacks"),
            ("1%2B2%3D;;2*3%23;&ask=stacks,action&method=postfix", [], ["1+2=", "2*3#"],
             "1%2B2%3D;2*3%23&method=postfix&ask=action,stacks"),
            ("1%2B2%3D&foo=1&level=9&ask=&method&n=0", [
                "链接里的“foo=1”这个练习不认识，已略过（认识的有 method、ask、seed、level、n）。",
                "链接里的“level=9”不对，已略过：level 可以是 1、2 或 3。",
                "链接里的“ask=”不对，已略过：ask 可以是 action、stacks，或两者用逗号隔开。",
                "链接里的“method”不对，已略过：method 可以是 two-stacks 或 postfix。",
                "链接里的“n=0”不对，已略过：n 是 1 至 20 的整数。"], ["1+2="], "1%2B2%3D"),
            ("1%2B2;3%23", ["“1+2”没有以 = 或 # 结尾，已略过。"], ["3#"], "3%23"),
            ("1%2B2", ["“1+2”没有以 = 或 # 结尾，已略过。"], None, None),
            ("", ["请以 = 或 # 结尾：= 练高级计算器的表，# 练基本计算器的表。"], None, None),
        ]
        for url, width in self.ways():
            for fragment, said, expressions, link in cases:
                with self.subTest(url=url[:4], width=width, fragment=fragment):
                    self.open_link(url, width, fragment)
                    state = self.board()
                    self.assertEqual(state["message"].split("\n") if said else state["message"],
                                     said or "")
                    self.assertEqual(state["board"], expressions is not None)
                    self.assertTrue(self.driver.find_element(By.ID, "practice-line").is_displayed())
                    if expressions is not None:
                        self.assertEqual(state["list"] or [state["about"].split("：")[0]],
                                         expressions)
                        self.assertEqual(state["link"], "#practice=" + link)
                    self.assertEqual(self.script_errors(), [])

    def test_the_form_asks_the_same(self):
        """Typed into the form: expressions separated by ';', the method and
        the stacks chosen, or a random set of the level chosen; the link
        under it opens the same practice."""
        for url, width in self.ways():
            with self.subTest(url=url[:4], width=width):
                self.viewport(width, 800)
                self.open("practice", url)
                self.driver.find_element(By.ID, "practice-stacks").click()
                self.driver.find_element(By.CSS_SELECTOR,
                                         "#practice-method option[value=two-stacks]").click()
                line = self.driver.find_element(By.ID, "practice-line")
                line.send_keys("3*(7-2)#; 1+2=", Keys.ENTER)
                state = self.board()
                self.assertEqual(state["list"], ["3*(7-2)#", "1+2="])
                self.assertEqual(state["link"], "#practice=3*(7-2)%23;1%2B2%3D"
                                                "&method=two-stacks&ask=action,stacks")
                self.driver.find_element(By.CSS_SELECTOR,
                                         "#practice-level option[value='3']").click()
                self.driver.find_element(By.ID, "practice-random").click()
                state = self.board()
                self.assertRegex(state["link"], r"^#practice=random&method=two-stacks"
                                                r"&ask=action,stacks&seed=\d+&level=3$")
                WebDriverWait(self.driver, 10).until(
                    lambda d: d.execute_script("return location.hash") == state["link"])
                self.assertEqual(len(state["list"]), 5)
                self.assertEqual(self.script_errors(), [])

    def test_accessibility_and_screenshots(self):
        """A stack question told wrong, and the end of a set: no serious or
        critical violation, every control labelled, nothing sideways;
        screenshots of each, to be looked at."""
        for url, width in self.ways():
            way = "file" if url.startswith("file:") else "http"
            with self.subTest(url=way, width=width):
                self.open_link(url, width, "3*(7-2)%23;2-1%23&ask=action,stacks")
                for at, kind in enumerate(CONVERSION_KINDS[:6]):
                    self.answer(kind)
                    if at < 5:
                        self.type_stacks(*self.next_stacks())
                self.type_stacks("# * ( -", "3 7")
                self.driver.execute_script(
                    "document.querySelector('.practice-stacks').scrollIntoView({block: 'end'})")
                self.shoot(width, "practice-stacks-%s" % way)
                self.assertEqual(self.script_errors(), [])
                self.assertEqual(self.axe_serious(), [])
                self.assertEqual(self.unlabelled(), [])
                self.assertEqual(self.sideways(), [])
                self.script_errors()
                self.finish_with_right_answers()
                self.driver.switch_to.active_element.send_keys(Keys.ENTER)
                self.finish_with_right_answers()
                self.assertIsNotNone(self.board()["summary"])
                self.driver.execute_script(
                    "document.querySelector('.practice-summary').scrollIntoView({block: 'end'})")
                self.shoot(width, "practice-set-end-%s" % way)
                self.assertEqual(self.script_errors(), [])
                self.assertEqual(self.axe_serious(), [])
                self.assertEqual(self.unlabelled(), [])
                self.assertEqual(self.sideways(), [])
                # From a file, axe's own requests for the style sheet are
                # refused, which the browser's log tells.
                self.script_errors()

    def next_stacks(self):
        """The lists after the current step, as the next row of its table
        has them (the rows not yet shown are in the page, hidden)."""
        return self.driver.execute_script("""
            const row = document.querySelector("#practice-board tr.current");
            const next = row.nextElementSibling;
            const names = Array.from(document.querySelectorAll(".practice-fields span"),
                                     s => s.textContent);
            return names.map(name => Array.from(next.cells)
                .find(c => c.dataset.heading === name).textContent);""")

    def finish_with_right_answers(self):
        """Answers the rest of the exercise: each choice tried in turn, each
        stacks question with the next row's lists."""
        while self.board()["score"] is None:
            state = self.board()
            if state["stacks"] is not None:
                self.type_stacks(*self.next_stacks())
                continue
            buttons = self.driver.find_elements(By.CSS_SELECTOR,
                                                ".practice-choices button:not(:disabled)")
            buttons[0].click()


def load_tests(loader, standard, pattern):
    """This file's tests alone, not web_page.py's that its class inherits."""
    names = sorted(name for name in vars(PracticePage) if name.startswith("test_"))
    return unittest.TestSuite(PracticePage(name) for name in names)


if __name__ == "__main__":
    web_page.SITE, web_page.BASIC, web_page.ADVANCED = sys.argv[1:4]
    web_page.BUILD = os.path.dirname(os.path.abspath(web_page.SITE))
    unittest.main(argv=sys.argv[:1] + sys.argv[4:])
