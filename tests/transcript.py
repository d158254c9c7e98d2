"""Runs the built programs on a given standard input and hands back the exact
bytes of their standard output and their exit status."""

import os
import shlex
import subprocess
import tempfile

# A command to run the programs under, such as a memory checker.
WRAPPER = shlex.split(os.environ.get("MORVEL_WRAPPER", ""))

UTF8_LOCALE = "C.UTF-8"
GBK_LOCALE = "zh_CN.GBK"


def run(program, stdin, locale=UTF8_LOCALE, timeout=120, stdout=subprocess.PIPE, args=()):
    """Standard output and exit status; with `stdout` a file, its standard
    error and exit status."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("LC_") and k != "LANG"}
    env["LC_ALL"] = locale
    if locale == GBK_LOCALE:
        env.update(gbk_locale_env())
    done = subprocess.run(WRAPPER + [program] + list(args), input=stdin, stdout=stdout,
                          stderr=subprocess.PIPE, env=env, timeout=timeout)
    return (done.stdout if stdout == subprocess.PIPE else done.stderr), done.returncode


def _locale_installed(name):
    listed = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout
    wanted = name.lower().replace("-", "")
    return any(line.lower().replace("-", "") == wanted for line in listed.split())


_gbk_env = None


def gbk_locale_env():
    """The GBK locale from the system, or compiled once into the build tree,
    so the programs really run in it rather than falling back to its name."""
    global _gbk_env
    if _gbk_env is None:
        _gbk_env = {}
        if not _locale_installed(GBK_LOCALE):
            root = os.path.abspath("locale")
            if not os.path.isdir(os.path.join(root, GBK_LOCALE)):
                os.makedirs(root, exist_ok=True)
                scratch = tempfile.mkdtemp(dir=root)
                subprocess.run(["localedef", "-i", "zh_CN", "-f", "GBK",
                                os.path.join(scratch, GBK_LOCALE)], check=True)
                try:
                    os.rename(os.path.join(scratch, GBK_LOCALE), os.path.join(root, GBK_LOCALE))
                except OSError:
                    pass  # another test made it first
            _gbk_env["LOCPATH"] = root
    return _gbk_env


def to_gbk(text):
    """What iconv makes of a UTF-8 text."""
    return subprocess.run(["iconv", "-f", "UTF-8", "-t", "GBK"], input=text.encode(),
                          capture_output=True, check=True).stdout
