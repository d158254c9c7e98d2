#!/usr/bin/env python3
"""Writes gbk_pairs.h: which double-byte pairs GBK has, one bit each, with
the C library's iconv as the authority. Run it once; the table is committed."""

import ctypes
import ctypes.util
import os

libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
libc.iconv_open.restype = ctypes.c_void_p
libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
libc.iconv.restype = ctypes.c_size_t
libc.iconv.argtypes = [ctypes.c_void_p] + [ctypes.c_void_p] * 4
libc.iconv_close.argtypes = [ctypes.c_void_p]

FIRST_LEAD, LAST_LEAD = 0x81, 0xFE
FIRST_TRAIL, LAST_TRAIL = 0x40, 0xFE
ROW_BYTES = (LAST_TRAIL - FIRST_TRAIL + 1 + 7) // 8


def is_gbk(pair):
    """Whether iconv reads the two bytes as one character, whole."""
    cd = libc.iconv_open(b"UTF-8", b"GBK")
    assert cd != ctypes.c_void_p(-1).value, "iconv has no GBK"
    try:
        source = ctypes.create_string_buffer(pair, len(pair))
        target = ctypes.create_string_buffer(16)
        in_ptr = ctypes.c_char_p(ctypes.addressof(source))
        out_ptr = ctypes.c_char_p(ctypes.addressof(target))
        in_left, out_left = ctypes.c_size_t(len(pair)), ctypes.c_size_t(16)
        done = libc.iconv(cd, ctypes.byref(in_ptr), ctypes.byref(in_left),
                          ctypes.byref(out_ptr), ctypes.byref(out_left))
        return done != ctypes.c_size_t(-1).value and in_left.value == 0 and out_left.value < 16
    finally:
        libc.iconv_close(cd)


rows = []
count = 0
for lead in range(FIRST_LEAD, LAST_LEAD + 1):
    bits = bytearray(ROW_BYTES)
    for trail in range(FIRST_TRAIL, LAST_TRAIL + 1):
        if trail != 0x7F and is_gbk(bytes([lead, trail])):
            bits[(trail - FIRST_TRAIL) >> 3] |= 1 << ((trail - FIRST_TRAIL) & 7)
            count += 1
    rows.append("    " + ", ".join("0x%02X" % b for b in bits) + ",  // 0x%02X\n" % lead)

path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "gbk_pairs.h")
with open(path, "w", encoding="utf-8") as out:
    out.write("// Written by make_gbk_pairs.py from iconv: the %d double-byte pairs GBK has.\n"
              "// A row for each first byte 0x%02X to 0x%02X; in it, bit (t - 0x%02X) %% 8 of\n"
              "// byte (t - 0x%02X) / 8 tells whether second byte t makes a character.\n"
              % (count, FIRST_LEAD, LAST_LEAD, FIRST_TRAIL, FIRST_TRAIL))
    out.write("#pragma once\n\n#include <cstdint>\n\n")
    out.write("constexpr unsigned gbk_pairs_first_lead = 0x%02X, gbk_pairs_last_lead = 0x%02X;\n"
              % (FIRST_LEAD, LAST_LEAD))
    out.write("constexpr unsigned gbk_pairs_first_trail = 0x%02X, gbk_pairs_last_trail = 0x%02X;\n"
              % (FIRST_TRAIL, LAST_TRAIL))
    out.write("constexpr unsigned gbk_pairs_row_bytes = %d;\n\n" % ROW_BYTES)
    out.write("inline constexpr uint8_t gbk_pairs[][gbk_pairs_row_bytes] = {\n")
    out.write("".join("    {" + r.strip().rsplit(",  //", 1)[0] + "},  //" + r.rsplit(",  //", 1)[1]
                      for r in rows))
    out.write("};\n")
