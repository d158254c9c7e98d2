"""--help, --version, "--", --letters and wrong arguments of the three programs.

  arguments.py VERSION BUILD_DIR
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import transcript

VERSION, BUILD = sys.argv[1:3] if __name__ == "__main__" else (None, None)

OPTIONS = ("\n  -h, --help     显示本帮助并退出\n"
           "  -V, --version  显示版本并退出\n")
FORMATS = ("      --steps=格式\n"
           "                 同上，表格为所给的格式：text 是对齐的文本（默认；在终端上\n"
           "                 与终端同宽，放不下的格子折行）；tsv 以制表符分隔（可粘贴到\n"
           "                 电子表格），标准输出只有表格，其余输出改到标准错误；\n"
           "                 markdown 是一份 Markdown 文档，其余输出在代码块中。\n")
PRECEDENCE = ("      --precedence\n"
              "                 列出算符间的优先关系表后退出，不读输入；表格的格式\n"
              "                 与 --steps=格式 所给的相同\n")
HELP = {
    "basic": "\n从标准输入读入一个以 # 结尾的算术式，边转换边输出它的后缀表达式，\n"
             "再以 32 位整数运算，输出运算结果。运算数为一位数字 0 至 9，空白略过；\n"
             "符号位置不对、括号不匹配或算术式不完整时，报错而不输出结果。\n" + OPTIONS +
             "      --steps    输出之后，再按教科书的表格列出转换和求值的每一步操作，\n"
             "                 栈为操作之前的样子\n" + FORMATS +
             "                 例如 3*(7-2)# 求值过程的第 4 步（→ 为制表符）：\n"
             "                   text      4     3 7 2     - *               运算 7-2=5\n"
             "                   tsv       4→3 7 2→- *→运算 7-2=5\n"
             "                   markdown  | 4 | 3 7 2 | - \\* | 运算 7-2=5 |\n"
             "      --method=方法\n"
             "                 按所给的方法列出表格（不加 --steps 时也列出，格式为\n"
             "                 text）：postfix 先转换为后缀式再求值（默认），two-stacks\n"
             "                 用 OPTR、OPND 两个栈边读边算；输出照旧\n"
             "      --letters  运算数也可以是一个字母（a 至 z、A 至 Z）；含字母的算术式\n"
             "                 只转换为后缀式，不求值，如 a+b*(c-d)# 输出 abcd-*+\n" +
             PRECEDENCE + "\n"
             "在终端上按 Ctrl-C 结束程序。\n\n"
             "退出状态：0 成功；1 除数为零、算术式有误、内存不足或读写出错；\n"
             "2 参数错误。\n",
    "advanced": "\n反复提示输入以 = 结尾的算术式，运算数为实数（可带符号、小数和指数），\n"
                "按后缀顺序输出运算数和运算符，每个运算符一出栈就参与运算，最后输出\n"
                "运算结果。输入结束时退出。\n" + OPTIONS +
                "      --steps    每个算式之后，按教科书的表格列出每一步操作，运算符栈和\n"
                "                 运算数栈为操作之前的样子\n" + FORMATS +
                "                 例如 3*(7-2)= 的第 7 步（→ 为制表符）：\n"
                "                   text      7     # * ( -   3 7 2     )=  - 出栈，运算 7-2=5\n"
                "                   tsv       7→# * ( -→3 7 2→)=→- 出栈，运算 7-2=5\n"
                "                   markdown  | 7 | # * ( - | 3 7 2 | )= | - 出栈，运算 7-2=5 |\n"
                "      --method=方法\n"
                "                 按所给的方法列出表格（不加 --steps 时也列出，格式为\n"
                "                 text）：two-stacks 用 OPTR、OPND 两个栈边读边算（默认），\n"
                "                 postfix 先转换为后缀式再求值；输出照旧\n" + PRECEDENCE + "\n"
                "在终端上编辑行时（UTF-8 区域设置），Ctrl-C 放弃正在输入的算术式，\n"
                "在刚提示的空行上按则结束程序；Ctrl-D 在空行上结束输入。\n\n"
                "退出状态：0 输入结束；1 输入在算术式中间结束、内存不足或读写出错；\n"
                "2 参数错误。\n",
}
PROGRAMS = {"morvel": "basic", "morvel-basic": "basic", "morvel-advanced": "advanced"}
SYNOPSIS = {"basic": "[-h | --help | -V | --version | --steps[=格式]]\n"
                     "    [--method=方法 | --letters | --precedence]",
            "advanced": "[-h | --help | -V | --version | --steps[=格式]]\n"
                        "    [--method=方法 | --precedence]"}


def usage(name):
    return "用法：%s %s\n%s" % (name, SYNOPSIS[PROGRAMS[name]], HELP[PROGRAMS[name]])


def unrecognized(name, argument):
    return ("%s：无法识别的选项 '%s'\n请尝试执行 '%s --help' 来获取更多信息。\n"
            % (name, argument, name))


def extra_operand(name, argument):
    return ("%s：额外的操作数 '%s'\n请尝试执行 '%s --help' 来获取更多信息。\n"
            % (name, argument, name))


def unknown_format(name, format):
    return ("%s：无效的表格格式 '%s'（可用 text、tsv 或 markdown）\n"
            "请尝试执行 '%s --help' 来获取更多信息。\n" % (name, format, name))


def unknown_method(name, method):
    return ("%s：无效的方法 '%s'（可用 --method=two-stacks 或 --method=postfix）\n"
            "请尝试执行 '%s --help' 来获取更多信息。\n" % (name, method, name))


def letters_refused(name):
    return ("%s：高级计算器没有 --letters 选项：它的数本身可以含字母（如 2e3、inf）\n"
            "请尝试执行 '%s --help' 来获取更多信息。\n" % (name, name))


def run(name, args, locale=transcript.UTF8_LOCALE):
    env = dict(os.environ, LC_ALL=locale)
    if locale == transcript.GBK_LOCALE:
        env.update(transcript.gbk_locale_env())
    done = subprocess.run([os.path.join(BUILD, name)] + args, input=b"1+1=\n#",
                          capture_output=True, env=env, timeout=30)
    return done.stdout, done.stderr, done.returncode


class Arguments(unittest.TestCase):
    def test_help(self):
        for name in PROGRAMS:
            for option in ["--help", "-h"]:
                with self.subTest(name=name, option=option):
                    self.assertEqual(run(name, [option]), (usage(name).encode(), b"", 0))
                    self.assertEqual(run(name, [option], transcript.GBK_LOCALE),
                                     (transcript.to_gbk(usage(name)), b"", 0))

    def test_version(self):
        for name in PROGRAMS:
            for option in ["--version", "-V"]:
                with self.subTest(name=name, option=option):
                    self.assertEqual(run(name, [option]),
                                     (("%s %s\n" % (name, VERSION)).encode(), b"", 0))

    def test_options_act_in_order(self):
        for name in PROGRAMS:
            for args, shown in [(["--help", "--version"], usage(name)),
                                (["--version", "--foo"], "%s %s\n" % (name, VERSION)),
                                (["--version", "--"], "%s %s\n" % (name, VERSION)),
                                (["--steps", "--help"], usage(name)),
                                (["-V", "-h"], "%s %s\n" % (name, VERSION)),
                                (["-h", "--foo"], usage(name)),
                                (["--steps=markdown", "--help"], usage(name)),
                                # --precedence waits for the options after it
                                (["--precedence", "--help"], usage(name)),
                                (["--precedence", "-V"], "%s %s\n" % (name, VERSION))]:
                with self.subTest(name=name, args=args):
                    self.assertEqual(run(name, args), (shown.encode(), b"", 0))

    def test_a_lone_double_dash_runs_the_calculator(self):
        for name in PROGRAMS:
            with self.subTest(name=name):
                out, err, status = run(name, ["--"])
                self.assertEqual((out, err, status), run(name, []))
                self.assertTrue(out)
                self.assertEqual(run(name, ["--steps", "--"]), run(name, ["--steps"]))

    def test_a_wrong_argument_is_named(self):
        for name in PROGRAMS:
            for args, wrong in [(["--foo"], "--foo"), (["-H"], "-H"), (["-v"], "-v"),
                                (["-hV"], "-hV"), (["-s"], "-s"), (["--h"], "--h"),
                                (["--helpx"], "--helpx"),
                                (["1+1"], "1+1"), ([""], ""), (["-"], "-"),
                                (["--foo", "--help"], "--foo"),
                                (["--step"], "--step"), (["--steps", "x"], "x"),
                                (["--precedence", "--foo"], "--foo"),
                                (["--precedence=tsv"], "--precedence=tsv")]:
                with self.subTest(name=name, args=args):
                    self.assertEqual(run(name, args), (b"", unrecognized(name, wrong).encode(), 2))
            # "--" ends the options: what follows it is an operand, and they take none
            for args, extra in [(["--", "-h"], "-h"), (["--", "--help"], "--help"),
                                (["--", "--"], "--"), (["--", "1"], "1"), (["--", "", "x"], ""),
                                (["--steps", "--", "foo"], "foo"),
                                (["--precedence", "--", "foo"], "foo")]:
                with self.subTest(name=name, args=args):
                    self.assertEqual(run(name, args), (b"", extra_operand(name, extra).encode(), 2))
            with self.subTest(name=name, locale=transcript.GBK_LOCALE):
                self.assertEqual(run(name, ["--foo"], transcript.GBK_LOCALE),
                                 (b"", transcript.to_gbk(unrecognized(name, "--foo")), 2))

    def test_a_wrong_format_of_the_steps_is_named(self):
        for name in PROGRAMS:
            for args, wrong in [(["--steps=csv"], "csv"), (["--steps="], ""),
                                (["--steps=TSV"], "TSV"), (["--steps=tsv=1"], "tsv=1"),
                                (["--steps", "--steps=text,tsv"], "text,tsv")]:
                with self.subTest(name=name, args=args):
                    self.assertEqual(run(name, args), (b"", unknown_format(name, wrong).encode(), 2))
            with self.subTest(name=name, locale=transcript.GBK_LOCALE):
                self.assertEqual(run(name, ["--steps=csv"], transcript.GBK_LOCALE),
                                 (b"", transcript.to_gbk(unknown_format(name, "csv")), 2))
            # a format given as a word of its own is told how to give it;
            # anywhere else it is any other wrong argument
            for format in ["text", "tsv", "markdown"]:
                with self.subTest(name=name, format=format):
                    self.assertEqual(run(name, ["--steps", format]), (b"", (
                        "%s：无法识别的选项 '%s'\n表格格式要用等号接在 --steps 后面，如 --steps=%s\n"
                        "请尝试执行 '%s --help' 来获取更多信息。\n"
                        % (name, format, format, name)).encode(), 2))
            self.assertEqual(run(name, ["tsv"]), (b"", unrecognized(name, "tsv").encode(), 2))
            # "--" ends the options: what follows it is no option at all
            self.assertEqual(run(name, ["--", "--steps=tsv"]),
                             (b"", extra_operand(name, "--steps=tsv").encode(), 2))

    def test_a_wrong_method_is_named(self):
        for name in PROGRAMS:
            for args, wrong in [(["--method=two_stacks"], "two_stacks"), (["--method="], ""),
                                (["--method"], ""), (["--method", "postfix"], ""),
                                (["--steps", "--method=Postfix"], "Postfix")]:
                with self.subTest(name=name, args=args):
                    self.assertEqual(run(name, args), (b"", unknown_method(name, wrong).encode(), 2))

    def test_a_method_asks_for_the_tables(self):
        # in text unless --steps names a format, before or after it
        for name in PROGRAMS:
            for method in ["two-stacks", "postfix"]:
                with self.subTest(name=name, method=method):
                    out, err, status = run(name, ["--method=" + method])
                    self.assertIn("步骤  运算符栈".encode(), out)
                    self.assertEqual(run(name, ["--steps", "--method=" + method]),
                                     (out, err, status))
                    tsv = run(name, ["--steps=tsv", "--method=" + method])
                    self.assertEqual(tsv, run(name, ["--method=" + method, "--steps=tsv"]))
                    self.assertTrue(tsv[0].startswith("步骤\t".encode()) or
                                    tsv[0].startswith("转换过程：\n步骤\t".encode()), tsv[0])

    def test_letters_are_the_basic_calculators_alone(self):
        # the advanced calculator's numbers have letters of their own; the
        # refusal acts in its turn, as any wrong argument does
        for args in [["--letters"], ["--steps", "--letters"], ["--letters", "--help"]]:
            with self.subTest(args=args):
                self.assertEqual(run("morvel-advanced", args),
                                 (b"", letters_refused("morvel-advanced").encode(), 2))
        self.assertEqual(run("morvel-advanced", ["--help", "--letters"])[2], 0)
        self.assertEqual(run("morvel-advanced", ["--letters"], transcript.GBK_LOCALE),
                         (b"", transcript.to_gbk(letters_refused("morvel-advanced")), 2))
        # the basic calculator takes it anywhere among its options, and more
        # than once (this input has no letter: it runs as without it); not
        # after "--", and not misspelt
        for name in ["morvel", "morvel-basic"]:
            for args in [["--letters"], ["--letters", "--steps"], ["--steps", "--letters"],
                         ["--letters", "--letters"], ["--letters", "--"]]:
                with self.subTest(name=name, args=args):
                    self.assertEqual(run(name, args),
                                     run(name, [arg for arg in args if arg != "--letters"]))
            self.assertEqual(run(name, ["--", "--letters"]),
                             (b"", extra_operand(name, "--letters").encode(), 2))
            self.assertEqual(run(name, ["--letter"]),
                             (b"", unrecognized(name, "--letter").encode(), 2))
            # letters have no values for the one pass to carry out, in either order
            for args in [["--letters", "--method=two-stacks"], ["--method=two-stacks", "--letters"]]:
                with self.subTest(name=name, args=args):
                    self.assertEqual(run(name, args), (b"", (
                        "%s：--letters 不能与 --method=two-stacks 一起使用：字母没有值，"
                        "两个栈边读边算时无法运算\n请尝试执行 '%s --help' 来获取更多信息。\n"
                        % (name, name)).encode(), 2))
            self.assertEqual(run(name, ["--letters", "--method=postfix"]),
                             run(name, ["--method=postfix"]))

    def test_the_second_name_is_a_link_that_keeps_its_name(self):
        path = os.path.join(BUILD, "morvel-basic")
        self.assertEqual(os.readlink(path), "morvel")
        with tempfile.TemporaryDirectory() as scratch:
            for link, name in [("morvel-basic", "morvel-basic"), ("calc", "morvel")]:
                with self.subTest(link=link):
                    os.symlink(os.path.realpath(path), os.path.join(scratch, link))
                    done = subprocess.run([os.path.join(scratch, link), "--version"],
                                          capture_output=True, timeout=30)
                    self.assertEqual(done.stdout, ("%s %s\n" % (name, VERSION)).encode())

    def test_texts_follow_the_locale(self):
        # The codeset comes from the locale's name when the name has one, and
        # else from the locale's data: this "zh_CN" is compiled with GBK.
        root = tempfile.mkdtemp()
        try:
            subprocess.run(["localedef", "-i", "zh_CN", "-f", "GBK", os.path.join(root, "zh_CN")],
                           check=True, capture_output=True)
            gbk, utf8 = transcript.to_gbk(usage("morvel")), usage("morvel").encode()
            cases = [({"LC_ALL": "zh_CN", "LOCPATH": root}, gbk),
                     ({"LANG": "zh_CN", "LOCPATH": root}, gbk),
                     ({"LANG": "zh_CN", "LOCPATH": os.path.join(root, "none")}, utf8),
                     ({"LANG": "zh_CN.GBK"}, gbk),
                     ({"LC_CTYPE": "zh_CN.gb18030", "LANG": "C"}, gbk),
                     ({"LC_ALL": "C", "LANG": "zh_CN.GBK"}, utf8),
                     ({"LC_ALL": "POSIX", "LANG": "zh_CN", "LOCPATH": root}, utf8),
                     ({}, utf8)]
            for variables, want in cases:
                with self.subTest(variables=variables):
                    env = {k: v for k, v in os.environ.items()
                           if not k.startswith("LC_") and k not in ("LANG", "LOCPATH")}
                    done = subprocess.run([os.path.join(BUILD, "morvel"), "--help"],
                                          capture_output=True, env=dict(env, **variables))
                    self.assertEqual((done.stdout, done.returncode), (want, 0))
        finally:
            shutil.rmtree(root)

    def test_help_to_a_full_output_fails(self):
        with open("/dev/full", "wb") as full:
            done = subprocess.run([os.path.join(BUILD, "morvel"), "--help"], stdout=full,
                                  stderr=subprocess.PIPE, env=dict(os.environ, LC_ALL="C.UTF-8"))
        self.assertEqual((done.stderr.decode(), done.returncode), ("错误：无法写入标准输出\n", 1))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
