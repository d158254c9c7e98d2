#!/usr/bin/env python3
"""Rewrites the GBK table in encoding.cpp from the characters that the
words (words/texts.cpp, and words/faults.cpp's look-alikes) use, with iconv
as the authority. Run it after changing a text."""

import os
import re
import subprocess

here = os.path.dirname(os.path.abspath(__file__))
texts = "".join(open(os.path.join(here, "..", "words", name), encoding="utf-8").read()
                for name in ("texts.cpp", "faults.cpp"))
rows = []
for c in sorted({c for c in texts if ord(c) > 0x7F}):
    gbk = subprocess.run(["iconv", "-f", "UTF-8", "-t", "GBK"], input=c.encode(),
                         capture_output=True, check=True).stdout
    rows.append("    {0x%04X, 0x%s},  // %s\n" % (ord(c), gbk.hex().upper(), c))

path = os.path.join(here, "encoding.cpp")
source = open(path, encoding="utf-8").read()
source = re.sub(r"(const gbk_pair gbk_table\[\] = \{\n).*?(\};)",
                lambda m: m.group(1) + "".join(rows) + m.group(2), source, flags=re.S)
open(path, "w", encoding="utf-8").write(source)
