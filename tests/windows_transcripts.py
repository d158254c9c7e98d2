"""The Windows executables under Wine, on every input of the transcript
tables: the same bytes as the Linux programs give, once line endings are
accounted for (the C runtime reads CR LF as LF and writes LF as CR LF), in
code page 936 (GBK) and 65001 (UTF-8).

  windows_transcripts.py LINUX_BUILD WINDOWS_BUILD
"""

import os
import subprocess
import sys
import tempfile
import unittest

import advanced_transcripts
import bad_input
import basic_transcripts
import steps
import transcript

LINUX, WINDOWS = sys.argv[1:3] if __name__ == "__main__" else (None, None)

BASIC_INPUTS = ([stdin for stdin, _, _ in basic_transcripts.CASES] +
                [stdin for stdin, _, _ in bad_input.BASIC_CASES])
ADVANCED_INPUTS = ([stdin + b"\n" for stdin, _ in advanced_transcripts.EXPRESSIONS] +
                   [stdin for stdin, _ in advanced_transcripts.SESSIONS] +
                   [stdin for stdin, _ in advanced_transcripts.UNFINISHED] +
                   [stdin for stdin, _ in bad_input.ADVANCED_CASES])
STEPS_BASIC_INPUTS = [b"6+(4-2)*3+9/3#"] + [stdin for stdin, _, _ in steps.BASIC_CASES]
STEPS_ADVANCED_INPUTS = [b"6+(4-2)*3+9/3=\n", b"1 + 2",
                         b"".join(stdin + b"\n" for stdin, _ in steps.ADVANCED_CASES)]
LOCALE_OF_CODE_PAGE = {65001: transcript.UTF8_LOCALE, 936: transcript.GBK_LOCALE}


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


# cmd's status when it could not start a program: under a heavy load Wine
# now and then fails to, and such runs are tried again.
NOT_STARTED = 9009


def run_under_wine(runs, code_page, args=""):
    """Runs (program, stdin) pairs with the same arguments in one batch
    file, in a console set to the code page; returns their (stdout, status)
    pairs."""
    results = run_batch(runs, code_page, args)
    for _ in range(2):
        again = [i for i, (_, status) in enumerate(results) if status == NOT_STARTED]
        if not again:
            break
        for i, result in zip(again, run_batch([runs[i] for i in again], code_page, args)):
            results[i] = result
    return results


def run_batch(runs, code_page, args):
    with tempfile.TemporaryDirectory(prefix="wine-", dir=os.getcwd()) as work:
        lines = ["@echo off", "chcp %d >nul" % code_page]
        for i, (program, stdin) in enumerate(runs):
            base = os.path.join(work, str(i))
            with open(base + ".in", "wb") as f:
                f.write(stdin)
            lines.append('"%s" %s <"%s" >"%s"' % (windows_path(program), args,
                                                 windows_path(base + ".in"),
                                                 windows_path(base + ".out")))
            lines.append('>"%s" echo %%errorlevel%%' % windows_path(base + ".status"))
        batch = os.path.join(work, "run.bat")
        with open(batch, "w", newline="\r\n") as f:
            f.write("\n".join(lines) + "\n")
        env = dict(os.environ, WINEDEBUG="-all",
                   WINEPREFIX=os.environ.get("WINEPREFIX", os.path.abspath("wineprefix")))
        # A console exists only on a terminal: 'script' gives Wine one.
        subprocess.run(["script", "-qec", "wine cmd /c '%s'" % windows_path(batch), "/dev/null"],
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, env=env, timeout=1800)
        results = []
        for i in range(len(runs)):
            base = os.path.join(work, str(i))
            with open(base + ".out", "rb") as f:
                out = f.read()
            with open(base + ".status") as f:
                status = int(f.read().strip())
            results.append((out, status))
        return results


class UnderWine(unittest.TestCase):
    def check(self, linux_program, windows_program, inputs, code_page, args=()):
        results = run_under_wine([(windows_program, stdin) for stdin in inputs], code_page,
                                 " ".join(args))
        for stdin, (out, status) in zip(inputs, results):
            with self.subTest(program=windows_program, code_page=code_page, stdin=stdin[:30]):
                self.assertNotIn(b"\n", out.replace(b"\r\n", b""))
                want = transcript.run(linux_program, stdin.replace(b"\r\n", b"\n"),
                                      locale=LOCALE_OF_CODE_PAGE[code_page], args=args)
                self.assertEqual((out.replace(b"\r\n", b"\n"), status), want)

    def test_basic(self):
        for code_page in LOCALE_OF_CODE_PAGE:
            for name in ["morvel", "morvel-basic"]:
                inputs = BASIC_INPUTS if name == "morvel" else BASIC_INPUTS[:3]
                self.check(os.path.join(LINUX, name), os.path.join(WINDOWS, name + ".exe"),
                           inputs, code_page)

    def test_advanced(self):
        for code_page in LOCALE_OF_CODE_PAGE:
            self.check(os.path.join(LINUX, "morvel-advanced"),
                       os.path.join(WINDOWS, "morvel-advanced.exe"), ADVANCED_INPUTS, code_page)

    def test_steps(self):
        for code_page in LOCALE_OF_CODE_PAGE:
            for name, inputs in [("morvel", STEPS_BASIC_INPUTS),
                                 ("morvel-advanced", STEPS_ADVANCED_INPUTS)]:
                self.check(os.path.join(LINUX, name), os.path.join(WINDOWS, name + ".exe"),
                           inputs, code_page, ["--steps"])

    def test_steps_as_tsv_and_markdown(self):
        for code_page in LOCALE_OF_CODE_PAGE:
            for steps in ["--steps=tsv", "--steps=markdown"]:
                for name, inputs in [("morvel", [b"6+(4-2)*3+9/3#", b"1/0#"]),
                                     ("morvel-advanced", [b"6+(4-2)*3+9/3=\n2|3=\n1\"=\n"])]:
                    self.check(os.path.join(LINUX, name), os.path.join(WINDOWS, name + ".exe"),
                               inputs, code_page, [steps])

    def test_ctrl_z_ends_text_mode_input(self):
        # Windows only: in text mode the C runtime takes Ctrl-Z as the end
        # of input, where Linux reads it as a byte like any other.
        [(out, status)] = run_under_wine([(os.path.join(WINDOWS, "morvel.exe"), b"1+2\x1a3#")],
                                         65001)
        self.assertEqual((out, status), ("12+\r\n结果为：3".encode(), 0))

    def test_gbk_is_the_default(self):
        # any console code page but UTF-8 gets GBK, as the Chinese console's
        [(out, status)] = run_under_wine([(os.path.join(WINDOWS, "morvel.exe"), b"1+2#")], 437)
        self.assertEqual((out, status), (b"12+\r\n" + transcript.to_gbk("结果为：3"), 0))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
