// Formatted reading of the kind " %lf" and " %c" do, on our own reader, so
// that it consumes the same bytes and gives the same values everywhere.
#pragma once

#include "iobuf.h"

#include <string>

enum class scan_result {
    value,
    no_value,      // the next byte cannot begin a number; nothing was taken
    bad_number,    // bytes were taken, and they make no number
    end_of_input,  // the input ended before a number did
};

// Skips white space; the next byte, not taken, or EOF.
int scan_skip_space(reader *in);

// As " %c": skips white space and takes one byte; EOF at the end of input.
int scan_char(reader *in);

// As " %lf": skips white space and reads a real number in the C library's
// syntax (sign, digits, point, exponent, hexadecimal, inf, infinity, nan).
// Where no number stands, it consumes just what the C library consumes.
// `text` gets the bytes taken, kept by the caller so it is allocated once.
scan_result scan_real(reader *in, double *value, std::string *text);
