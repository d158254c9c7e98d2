// Formatted reading of the kind " %lf" and " %c" do, on our own reader, so
// that it consumes the same bytes and gives the same values everywhere.
#pragma once

#include "iobuf.h"

#include <string>
#include <string_view>

enum class scan_result {
    value,
    no_value,      // the next byte cannot begin a number; nothing was taken
    bad_number,    // bytes were taken, and they make no number
    end_of_input,  // the input ended before a number did
};

// ' ', or '\t', '\n', '\v', '\f' and '\r', which stand together.
inline bool scan_is_space(int c)
{
    return c == ' ' || static_cast<unsigned>(c - '\t') <= '\r' - '\t';
}

// Skips white space; the next byte, not taken, or EOF. Inline, as this and
// scan_char are done for every symbol of an expression.
inline int scan_skip_space(reader *in)
{
    int c;
    while (scan_is_space(c = reader_peek(in)))
        reader_skip(in);
    return c;
}

// As " %c": skips white space and takes one byte; EOF at the end of input.
inline int scan_char(reader *in)
{
    scan_skip_space(in);
    return reader_get(in);
}

// As " %lf": skips white space and reads a real number in the C library's
// syntax (sign, digits, point, exponent, hexadecimal, inf, infinity, nan).
// Where no number stands, it consumes just what the C library consumes.
// `text` is all that was taken after the white space (a word such as "in"
// takes the byte that is not its next letter too), valid until the next
// read: it lies in the reader's buffer, or, for the few numbers that do not
// fit in it whole, in `scratch`, which the caller keeps so that it is
// allocated once.
scan_result scan_real(reader *in, double *value, std::string *scratch, std::string_view *text);
