"""The documentation against the programs, so that neither changes alone:
what the READMEs quote of a program's --help, --version or a wrong option is
what the program prints, and so is what they quote of an input fed to it,
standard error included; each manual page names the options that the
program's usage text names, and shows what goes to standard error with an
example that the program bears out.

  docs.py SOURCE_DIR BUILD_DIR
"""

import difflib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE, BUILD = sys.argv[1:3] if __name__ == "__main__" else (None, None)

READMES = ["README.md", "README.zh-CN.md"]
PROGRAMS = ["morvel", "morvel-basic", "morvel-advanced"]
MANUAL_PAGES = {"morvel.1": ["morvel", "morvel-basic"], "morvel-advanced.1": ["morvel-advanced"]}
MANUAL_DIRS = ["man", "man/zh_CN"]
SYNOPSIS = {"SYNOPSIS", "概要"}
DIAGNOSTICS = {"DIAGNOSTICS", "诊断"}
OPTIONS = {"OPTIONS", "选项"}
EXAMPLES = {"EXAMPLES", "示例", "例子", "范例"}

# "$ morvel --help" or "$ ./build/morvel-advanced -V": a command and its
# arguments, with nothing a shell would read otherwise.
COMMAND = re.compile(r"^(?P<indent>\s*)\$ (?:\S*/)?(?P<program>%s)"
                     r"(?P<args>(?: [^\s|<>;&'\"`$]+)*)$"
                     % "|".join(map(re.escape, sorted(PROGRAMS, key=len, reverse=True))))
# "$ printf '1++2#' | morvel" or "$ echo '1+2=' | morvel-advanced --steps":
# an input fed to a program, with a comment after it or none.
EXAMPLE = re.compile(r"^(?P<indent>\s*)\$ (?P<feed>printf|echo) '(?P<input>[^'%%\\]*)' \| "
                     r"(?:\S*/)?(?P<program>%s)(?P<args>(?: --?[\w=-]+)*)\s*(?:#.*)?$"
                     % "|".join(map(re.escape, sorted(PROGRAMS, key=len, reverse=True))))
# An option as a usage text or a manual page names it: "-h", "--steps", and
# "--steps=FORMAT" or "--steps[=FORMAT]" for one that takes a value.
OPTION = re.compile(r"(?<![\w-])(--?[A-Za-z][\w-]*)(\[?=)?")
# The man macros that set their arguments in bold or italic (two letters:
# in turn with another font, with no space between).
FONT_MACROS = {".B", ".I", ".BR", ".RB", ".BI", ".IB", ".IR", ".RI"}


def options_in(text):
    """The options named in `text`: "--steps" for the option alone,
    "--steps=" for it with a value; "--steps[=" names both."""
    found = set()
    for name, value in OPTION.findall(text):
        if value != "=":
            found.add(name)
        if value:
            found.add(name + "=")
    return found


def program_output(program, args, stdin=None):
    """What the program writes, standard output then standard error, in
    UTF-8; with `stdin`, both as they come, as a terminal shows them."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("LC_") and k != "LANG"}
    env["LC_ALL"] = "C.UTF-8"
    if stdin is not None:
        return subprocess.run([os.path.join(BUILD, program)] + args, input=stdin.encode(),
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env,
                              timeout=30).stdout.decode()
    done = subprocess.run([os.path.join(BUILD, program)] + args, stdin=subprocess.DEVNULL,
                          capture_output=True, env=env, timeout=30)
    return (done.stdout + done.stderr).decode()


def usage_options(program):
    """The options in the usage lines (up to the first empty line) and in
    the option lines of --help."""
    lines = program_output(program, ["--help"]).splitlines()
    usage = lines[:lines.index("")] if "" in lines else lines[:1]
    listed = [line for line in lines[len(usage):] if line.lstrip().startswith("-")]
    return options_in("\n".join(usage)), options_in("\n".join(listed))


def leaves_at_once(program, args):
    """Whether these arguments make the program print and leave without
    reading: --help, --version, an option it does not take, or an operand
    after "--"."""
    _, listed = usage_options(program)
    for at, arg in enumerate(args):
        if arg == "--":
            return at + 1 < len(args)
        if arg in ("-h", "--help", "-V", "--version"):
            return True
        if arg.startswith("-") and re.sub("=.*", "=", arg) not in listed:
            return True
    return False


def quotes(path, pattern=COMMAND):
    """(line number, the command's match, program, arguments, quoted output)
    for each command quoted in a code block, its output being the lines
    under it up to the next command or the end of the block."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    found = []
    for number, line in enumerate(lines):
        match = pattern.match(line)
        if not match:
            continue
        indent = match["indent"]
        output = []
        for following in lines[number + 1:]:
            if following.strip() == "":
                output.append("")
                continue
            if (not following.startswith(indent) or following.startswith(indent + "$ ")
                    or following.strip().startswith("```")):
                break
            output.append(following[len(indent):])
        while output and output[-1] == "":
            output.pop()
        found.append((number + 1, match, match["program"], match["args"].split(), output))
    return found


def differences(quoted, printed):
    return "\n".join(difflib.unified_diff(quoted, printed, "quoted", "printed", lineterm=""))


def manual_sections(path):
    """The manual page's sections by title, each as its list of lines."""
    sections, title = {}, None
    with open(path, encoding="utf-8") as f:
        for line in f.read().split("\n"):
            if line.startswith(".SH "):
                title = line[4:].strip().strip('"')
                sections[title] = []
            elif title is not None:
                sections[title].append(line)
    return sections


def each_manual_page():
    """Each manual page in each language: its path in the source, the
    programs it is about, and its sections."""
    for folder in MANUAL_DIRS:
        for page, programs in MANUAL_PAGES.items():
            path = os.path.join(folder, page)
            yield path, programs, manual_sections(os.path.join(SOURCE, path))


def troff_text(lines):
    """The text of troff lines much as the reader sees it: font macros' arguments
    joined, other requests dropped, font escapes gone, lines joined by \\c."""
    shown = []
    for line in lines:
        macro, _, rest = line.partition(" ")
        if macro in FONT_MACROS:
            words = [word.strip('"') for word in re.findall(r'"[^"]*"|\S+', rest)]
            line = ("" if len(macro) == 3 else " ").join(words)
        elif line.startswith((".", "'")):
            line = ""
        shown.append(line)
    text = "\n".join(shown).replace("\\c\n", "")
    return re.sub(r"\\f(\[[^]]*\]|\(..|.)", "", text).replace("\\-", "-")


def example_blocks(lines):
    """The lines of each .EX block, as the reader sees them."""
    blocks, block = [], None
    for line in lines:
        if line == ".EX":
            block = []
        elif line == ".EE" and block is not None:
            blocks.append(block)
            block = None
        elif block is not None and not line.startswith(".el "):
            # A text the UTF-8 device shows as the program writes it.
            line = line.removeprefix(".ie '\\*[.T]'utf8' ")
            # (A tab is shown as a mark, which stands for it here.)
            block.append(line.replace("\\(aq", "'").replace("\\-", "-").replace("\\&", "")
                         .replace("\\*[tab]", "\t").replace("\\e", "\\"))
    return blocks


def shell_output(command):
    """What a shell command prints, standard error where the command sends
    it, with the built programs first on the path."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("LC_") and k != "LANG"}
    env.update(LC_ALL="C.UTF-8", PATH=BUILD + os.pathsep + env.get("PATH", ""))
    return subprocess.run(["sh", "-c", command], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          env=env, timeout=30).stdout.decode()


def synopsis_lines(lines, program):
    """The lines of a synopsis that follow the program's name, up to the next
    name or break."""
    taken = None
    for line in lines:
        if line.split()[:2] == [".B", program]:
            taken = []
        elif taken is not None:
            if line == ".br" or line.startswith(".B "):
                break
            taken.append(line)
    return taken or []


def mismatch(page, program):
    """What the page lacks and what it names that the program does not
    take ("--steps=" being --steps with a value)."""
    said = []
    if program - page:
        said.append("missing from the page: " + ", ".join(sorted(program - page)))
    if page - program:
        said.append("not in the program's text: " + ", ".join(sorted(page - program)))
    return " (" + "; ".join(said) + ")"


class Readmes(unittest.TestCase):
    def test_quoted_help_version_and_errors_are_what_the_programs_print(self):
        for readme in READMES:
            checked = set()
            for number, _, program, args, quoted in quotes(os.path.join(SOURCE, readme)):
                if not leaves_at_once(program, args):
                    continue
                command = " ".join([program] + args)
                with self.subTest(readme=readme, line=number, command=command):
                    printed = program_output(program, args).rstrip("\n").split("\n")
                    if quoted != printed:
                        self.fail("\n%s:%d quotes `%s` otherwise than the program prints it "
                                  "(- the quote, + the program):\n%s"
                                  % (readme, number, command, differences(quoted, printed)))
                checked.update((program, arg) for arg in args)
            for program in ["morvel", "morvel-advanced"]:
                with self.subTest(readme=readme, program=program):
                    if (program, "--help") not in checked:
                        self.fail("\n%s quotes no `%s --help`" % (readme, program))
            with self.subTest(readme=readme):
                if not any(arg == "--version" for _, arg in checked):
                    self.fail("\n%s quotes no `--version`" % readme)


    def test_quoted_inputs_give_what_the_programs_print_and_say(self):
        for readme in READMES:
            for number, match, program, args, quoted in quotes(os.path.join(SOURCE, readme),
                                                               EXAMPLE):
                if any(line.strip() in ("...", "…") for line in quoted):
                    continue  # a part of the output, elided
                stdin = match["input"] + ("\n" if match["feed"] == "echo" else "")
                command = match.group(0).strip()
                with self.subTest(readme=readme, line=number, command=command):
                    printed = program_output(program, args, stdin).rstrip("\n").split("\n")
                    if quoted != printed:
                        self.fail("\n%s:%d quotes `%s` otherwise than the program prints it "
                                  "(- the quote, + the program):\n%s"
                                  % (readme, number, command, differences(quoted, printed)))


class ManualPages(unittest.TestCase):
    def test_each_page_names_the_options_that_the_usage_text_names(self):
        for path, programs, sections in each_manual_page():
            synopsis_title = next(iter(SYNOPSIS & set(sections)), None)
            options_title = next(iter(OPTIONS & set(sections)), None)
            if not (synopsis_title and options_title):
                self.fail("\n%s: no section %s or %s" % (path, SYNOPSIS, OPTIONS))
            synopsis, options = sections[synopsis_title], sections[options_title]
            # Each option is the tag of a paragraph; "--" ends them.
            tags = [line for line, before in zip(options[1:], options) if before == ".TP"]
            listed = options_in(troff_text(tags)) - {"--"}
            for program in programs:
                in_usage, in_list = usage_options(program)
                with self.subTest(page=path, program=program, section=synopsis_title):
                    named = options_in(troff_text(synopsis_lines(synopsis, program)))
                    if named != in_usage:
                        self.fail("\n%s: the %s line of %s names %s; the usage line of "
                                  "`%s --help` names %s%s"
                                  % (path, synopsis_title, program, sorted(named), program,
                                     sorted(in_usage), mismatch(named, in_usage)))
                with self.subTest(page=path, program=program, section=options_title):
                    if listed != in_list:
                        self.fail("\n%s: %s names %s; the option lines of `%s --help` "
                                  "name %s%s" % (path, options_title, sorted(listed), program,
                                                 sorted(in_list), mismatch(listed, in_list)))

    def check_examples(self, path, title, blocks):
        """Each block's command prints what the block quotes under it."""
        for block in blocks:
            command, quoted = block[0].removeprefix("$ "), block[1:]
            printed = shell_output(command).rstrip("\n").split("\n")
            # a page may show a tab as the mark that stands for it
            if quoted != printed and quoted != [line.replace("\t", "→") for line in printed]:
                self.fail("\n%s: %s quotes `%s` otherwise than the program prints "
                          "it (- the quote, + the program):\n%s"
                          % (path, title, command, differences(quoted, printed)))

    def test_each_page_shows_what_goes_to_standard_error_as_the_program_says_it(self):
        for path, _, sections in each_manual_page():
            title = next(iter(DIAGNOSTICS & set(sections)), None)
            with self.subTest(page=path):
                if title is None:
                    self.fail("\n%s: no section %s" % (path, DIAGNOSTICS))
                blocks = example_blocks(sections[title])
                if not blocks:
                    self.fail("\n%s: %s shows no example" % (path, title))
                self.check_examples(path, title, blocks)

    def test_each_pages_examples_are_what_the_programs_print(self):
        # but those that leave a part out
        for path, _, sections in each_manual_page():
            title = next(iter(EXAMPLES & set(sections)), None)
            with self.subTest(page=path):
                if title is None:
                    self.fail("\n%s: no section %s" % (path, EXAMPLES))
                blocks = [block for block in example_blocks(sections[title])
                          if block and block[0].startswith("$ ")
                          and not any(line.strip() in ("...", "…") for line in block)]
                self.assertTrue(blocks, "\n%s: %s shows no example whole" % (path, title))
                self.check_examples(path, title, blocks)


def render(path, locale):
    """A manual page as man shows it in `locale`: the text, and troff's
    warnings."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("LC_") and k != "LANG"}
    env.update(LC_ALL=locale, MANWIDTH="80", MAN_KEEP_FORMATTING="")
    done = subprocess.run(["man", "--warnings", "-l", path], capture_output=True, env=env,
                          timeout=60)
    return done.stdout.decode(errors="replace"), done.stderr.decode(errors="replace")


class ManualPagesRead(unittest.TestCase):
    def test_english_pages_read_in_any_locale(self):
        # Chinese only where the device has it, and its meaning in English
        # everywhere: in the C locale no character is lost
        for page in MANUAL_PAGES:
            path = os.path.join(SOURCE, "man", page)
            for locale in ("C", "C.UTF-8"):
                with self.subTest(page=page, locale=locale):
                    text, warnings = render(path, locale)
                    self.assertEqual(warnings, "")
                    if locale == "C":
                        self.assertTrue(text.isascii(), [line for line in text.splitlines()
                                                         if not line.isascii()])
                    self.assertIn("Error: out of memory", text)
                    blank = re.search(r".*(?:\(\s+\)|\{\s*\}).*", text)  # a text left out
                    self.assertIsNone(blank, blank and blank.group())

    def test_chinese_pages_read_in_utf8(self):
        for page in MANUAL_PAGES:
            with self.subTest(page=page):
                text, warnings = render(os.path.join(SOURCE, "man", "zh_CN", page), "C.UTF-8")
                self.assertEqual(warnings, "")
                self.assertIn("错误：内存不足", text)

    def test_the_readmes_way_to_the_chinese_pages_works_from_the_c_locale(self):
        # The command a README gives for the Chinese page in another
        # locale, typed where LANG=C, with the pages installed as the
        # package installs them: the Chinese text, and no troff warning.
        with tempfile.TemporaryDirectory() as root:
            for folder in ("man1", "zh_CN/man1"):
                os.makedirs(os.path.join(root, folder))
            for page in MANUAL_PAGES:
                shutil.copy(os.path.join(SOURCE, "man", page), os.path.join(root, "man1", page))
                shutil.copy(os.path.join(SOURCE, "man", "zh_CN", page),
                            os.path.join(root, "zh_CN", "man1", page))
            env = {k: v for k, v in os.environ.items() if not k.startswith("LC_")}
            env.update(LANG="C", MANPATH=root, MANWIDTH="80")
            commands = 0
            for path in READMES:
                text = open(os.path.join(SOURCE, path), encoding="utf-8").read()
                for command in re.findall(r"`((?:\w+=\S+ )*man -L zh_CN (?:morvel|morvel-advanced))`",
                                          text):
                    commands += 1
                    with self.subTest(path=path, command=command):
                        done = subprocess.run(command, shell=True, capture_output=True, env=env,
                                              timeout=60)
                        self.assertEqual(done.stderr.decode(errors="replace"), "")
                        self.assertIn("用户命令", done.stdout.decode(errors="replace"))
            self.assertGreater(commands, 0, "no README says how to read the Chinese pages")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
