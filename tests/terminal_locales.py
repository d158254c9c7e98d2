"""Both programs at a terminal in every kind of locale: with the line
editor where the locale is UTF-8, with plain reading elsewhere, and what is
typed reaches them as typed.

  terminal_locales.py BASIC ADVANCED
"""

import atexit
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import transcript
from advanced_terminal import LABEL, Terminal

BASIC, ADVANCED = sys.argv[1:3] if __name__ == "__main__" else (None, None)
CTRL_D = b"\x04"

_big5_env = None


def big5_locale_env():
    """Traditional Chinese in Big5: multibyte, not UTF-8, compiled here."""
    global _big5_env
    if _big5_env is None:
        root = tempfile.mkdtemp()
        atexit.register(shutil.rmtree, root, ignore_errors=True)
        subprocess.run(["localedef", "-i", "zh_TW", "-f", "BIG5", os.path.join(root, "zh_TW.BIG5")],
                       check=True, capture_output=True)
        _big5_env = {"LOCPATH": root}
    return _big5_env


def locales():
    """Name (None: no locale variable at all), what else the environment
    needs, and whether the texts come in GBK."""
    return [("C", {}, False), ("POSIX", {}, False), (None, {}, False), ("C.UTF-8", {}, False),
            (transcript.GBK_LOCALE, transcript.gbk_locale_env(), True),
            ("zh_TW.BIG5", big5_locale_env(), False)]


def encode(text, gbk):
    return transcript.to_gbk(text) if gbk else text.encode()


class Locales(unittest.TestCase):
    def start(self, program, locale, env):
        term = Terminal(program, locale=locale, env=env)
        self.addCleanup(term.close)
        return term

    def test_first_prompt_and_a_calculation(self):
        for locale, env, gbk in locales():
            with self.subTest(locale=locale):
                term = self.start(ADVANCED, locale, env)
                term.wait_for(encode("中缀表达式：    ->", gbk))
                if locale == "C.UTF-8":
                    term.wait_for_line_editor()
                term.type(b"6+(4-2)*3+9/3=\r")
                term.wait_for(b" 6.000000 4.000000 2.000000 - 3.000000 * + 9.000000 3.000000 / +")
                term.wait_for(encode("->运算结果为：15.000000", gbk))
                term.wait_for(encode("中缀表达式：    ->", gbk))
                if locale == "C.UTF-8":
                    term.wait_for_line_editor()  # or the key may reach the terminal's own
                term.type(CTRL_D)
                term.wait_for(b"\r\n")  # the output ends its line
                self.assertEqual(term.process.wait(timeout=10), 0)
                self.assertEqual(term.modes(), term.modes_before)

    def test_what_is_typed_arrives_as_on_a_pipe(self):
        # TAB, every character from U+0080 to U+00FF in UTF-8 (controls
        # among them), bytes that start no character, a character in GBK;
        # then the final line feed at a terminal
        latin = "".join(chr(c) for c in range(0x80, 0x100)).encode()
        typed = b"1\t2" + latin + b"\xff\xc0\x80\xd6\xd0+#"
        for locale, env, gbk in locales():
            with self.subTest(locale=locale):
                clean = {k: v for k, v in os.environ.items()
                         if not k.startswith("LC_") and k not in ("LANG", "LANGUAGE")}
                if locale is not None:
                    clean["LC_ALL"] = locale
                piped = subprocess.run([BASIC], input=typed, capture_output=True,
                                       env=dict(clean, **env)).stdout
                term = self.start(BASIC, locale, env)
                if locale == "C.UTF-8":
                    term.wait_for_line_editor()
                term.type(typed + b"\r")
                term.wait_for(piped.replace(b"\n", b"\r\n") + b"\r\n")
                self.assertEqual(term.process.wait(timeout=10), 1)  # a wrong symbol
                self.assertEqual(term.modes(), term.modes_before)

    def test_basic_calculator_hints_on_standard_error(self):
        # only where a person types: a pipe sees nothing of it
        hint = ("请输入以 # 结尾的算术式（如：6+(4-2)*3+9/3#），输入 # 后计算。\n"
                "算术式可以分几行输入，接着的一行前面显示 ->。\n")
        piped = subprocess.run([BASIC], input=b"1+2#", capture_output=True,
                               env=transcript.environment())
        self.assertEqual((piped.stdout, piped.stderr), ("12+\n结果为：3".encode(), b""))
        for locale, env, gbk in locales():
            with self.subTest(locale=locale):
                with tempfile.NamedTemporaryFile() as errors:
                    term = Terminal(BASIC, locale=locale, env=env,
                                    shell='exec "$1" 2>' + errors.name)
                    self.addCleanup(term.close)
                    if locale == "C.UTF-8":
                        term.wait_for_line_editor()
                    term.type(b"1 + 2#\r")
                    term.wait_for(encode("12+\r\n结果为：3\r\n", gbk))
                    self.assertEqual(term.process.wait(timeout=10), 0)
                    self.assertEqual(errors.read(), encode(hint, gbk))
                    self.assertNotIn(encode("请输入", gbk), term.screen)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
