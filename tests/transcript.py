"""Runs the built programs on a given standard input and hands back the exact
bytes of their standard output and their exit status."""

import atexit
import os
import shlex
import shutil
import subprocess
import tempfile
import termios
import time

# A command to run the programs under, such as a memory checker.
WRAPPER = shlex.split(os.environ.get("MORVEL_WRAPPER", ""))

UTF8_LOCALE = "C.UTF-8"
GBK_LOCALE = "zh_CN.GBK"
ZH_UTF8_LOCALE = "zh_CN.UTF-8"  # UTF-8 too, with the locale's data to load


def environment(locale=UTF8_LOCALE):
    """The programs' environment: the given locale and nothing else of one."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("LC_") and k != "LANG"}
    env["LC_ALL"] = locale
    if locale in (GBK_LOCALE, ZH_UTF8_LOCALE):
        env.update(compiled_locale_env(locale))
    return env


def run(program, stdin, locale=UTF8_LOCALE, timeout=120, stdout=subprocess.PIPE,
        stderr=subprocess.PIPE, args=(), **popen):
    """Standard output and exit status; with `stdout` a file, its standard
    error and exit status. `stdin` is the input's bytes, or else what
    subprocess takes as stdin (a file, a pipe)."""
    feed = {"input": stdin} if isinstance(stdin, bytes) else {"stdin": stdin}
    done = subprocess.run(WRAPPER + [program] + list(args), stdout=stdout, stderr=stderr,
                          env=environment(locale), timeout=timeout, **feed, **popen)
    return (done.stdout if stdout == subprocess.PIPE else done.stderr), done.returncode


def _locale_installed(name):
    listed = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout
    wanted = name.lower().replace("-", "")
    return any(line.lower().replace("-", "") == wanted for line in listed.split())


_compiled_envs = {}


def compiled_locale_env(name):
    """The Chinese locale `name` (zh_CN.GBK, zh_CN.UTF-8) from the system,
    or else compiled once, so the programs really run in it rather than
    falling back to its name. It is compiled into MORVEL_LOCALE_DIR (in the
    build tree, under CTest), or else into a scratch directory for this
    run."""
    if name not in _compiled_envs:
        env = {}
        if not _locale_installed(name):
            root = os.environ.get("MORVEL_LOCALE_DIR")
            if not root:
                root = tempfile.mkdtemp(prefix="morvel-locale-")
                atexit.register(shutil.rmtree, root, ignore_errors=True)
            if not os.path.isdir(os.path.join(root, name)):
                os.makedirs(root, exist_ok=True)
                scratch = tempfile.mkdtemp(dir=root)
                subprocess.run(["localedef", "-i", "zh_CN", "-f", name.split(".")[1],
                                os.path.join(scratch, name)], check=True)
                try:
                    os.rename(os.path.join(scratch, name), os.path.join(root, name))
                except OSError:
                    pass  # another test made it first
                shutil.rmtree(scratch, ignore_errors=True)
            env["LOCPATH"] = root
        _compiled_envs[name] = env
    return _compiled_envs[name]


def gbk_locale_env():
    return compiled_locale_env(GBK_LOCALE)


def to_gbk(text):
    """What iconv makes of a UTF-8 text."""
    return subprocess.run(["iconv", "-f", "UTF-8", "-t", "GBK"], input=text.encode(),
                          capture_output=True, check=True).stdout


def wait_for_line_editor(terminal, timeout=30):
    """A line editor reads key by key: it has turned canonical mode off on
    `terminal`. Keys typed before that would reach the terminal's own line
    editing."""
    end = time.monotonic() + timeout
    while termios.tcgetattr(terminal)[3] & termios.ICANON:
        if time.monotonic() > end:
            raise AssertionError("the terminal never left canonical mode")
        time.sleep(0.01)
