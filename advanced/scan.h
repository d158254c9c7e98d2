// Formatted reading of the kind " %lf" and " %c" do, on our own reader, so
// that it consumes the same bytes and gives the same values everywhere.
#pragma once

#include "iobuf.h"

#include <cfloat>
#include <cstdint>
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
    // Every symbol of an expression lies above ' ': one comparison for it.
    return c <= ' ' && (c == ' ' || static_cast<unsigned>(c - '\t') <= '\r' - '\t');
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
// allocated once. Where the number was written as plain digits (a sign,
// digits, a point and digits, and no exponent) and read where it stands,
// `point` is the place in `text` of its point, or of its end where it has
// none; it is 0 otherwise.
inline scan_result scan_real(reader *in, double *value, std::string *scratch,
                             std::string_view *text, size_t *point = nullptr);

inline bool scan_is_digit(int c)
{
    return c >= '0' && c <= '9';
}

// A decimal number's text, converted as the C library converts it: false
// where it makes no number.
bool scan_convert(std::string_view digits, double *value);

// Any number or failure, a byte at a time, each byte taken into `text`:
// what scan_real does where scan_decimal does not decide.
scan_result scan_general(reader *in, double *value, std::string *text);

// Whether a product or quotient of two doubles is rounded once, to a
// double: so it is where the arithmetic has no excess precision (x86-64,
// ARM, WebAssembly), and then that of two exact values is correctly rounded.
#if FLT_EVAL_METHOD == 0
inline constexpr bool scan_exact_arithmetic = true;
#else
inline constexpr bool scan_exact_arithmetic = false;
#endif

// Every power of ten up to 10^22 is a double exactly.
inline constexpr double scan_powers_of_ten[] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
};

// A decimal number read where it stands, the common case: its bytes and
// the one after them all in [start, end). Returns its length, having set
// `value`, or 0 where the general reading must decide: the number may go
// on past `end`, or it has no digit, or is hexadecimal, inf or nan.
// A number of at most 19 digits that make an integer of at most 2^53, with
// an exponent (less the digits after the point) of at most 22 in size, is
// one correctly rounded operation on two exact doubles (Clinger's fast
// path); the others are converted where they stand. Inline, with
// scan_real, so that the number and its text stay in registers on their
// way to the calculator. `point` as scan_real says.
inline size_t scan_decimal(const unsigned char *start, const unsigned char *end, double *value,
                           size_t *point)
{
    const unsigned char *p = start;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+'))
        negative = *p++ == '-';
    const unsigned char *digits = p;
    uint64_t m = 0;  // wraps past 19 digits, and is then not used
    for (; p < end && scan_is_digit(*p); p++)
        m = m * 10 + (*p - '0');
    if (p - digits == 1 && *digits == '0' && p < end && (*p | 0x20) == 'x')
        return 0;
    int64_t count = p - digits, exponent = 0;
    *point = static_cast<size_t>(p - start);
    if (p < end && *p == '.') {
        const unsigned char *fraction = ++p;
        for (; p < end && scan_is_digit(*p); p++)
            m = m * 10 + (*p - '0');
        count += p - fraction;
        exponent = fraction - p;
    }
    if (count == 0)
        return 0;
    if (p < end && (*p | 0x20) == 'e') {
        *point = 0;
        if (*p == 'E')
            return 0;  // the general reading's text has it in lower case
        bool minus = false;
        if (++p < end && (*p == '-' || *p == '+'))
            minus = *p++ == '-';
        int64_t e = 0;  // stops growing long before it could overflow
        for (; p < end && scan_is_digit(*p); p++)
            if (e < 1'000'000'000)
                e = e * 10 + (*p - '0');
        exponent += minus ? -e : e;
    }
    if (p == end)
        return 0;
    if (scan_exact_arithmetic && count <= 19 && m <= uint64_t{1} << 53 && exponent >= -22 &&
        exponent <= 22) {
        double v = static_cast<double>(m);
        v = exponent < 0 ? v / scan_powers_of_ten[-exponent] : v * scan_powers_of_ten[exponent];
        *value = negative ? -v : v;
    } else if (!scan_convert(std::string_view(reinterpret_cast<const char *>(start), p - start),
                             value)) {
        return 0;
    }
    return p - start;
}

inline scan_result scan_real(reader *in, double *value, std::string *scratch,
                             std::string_view *text, size_t *point)
{
    size_t unwanted;
    if (point == nullptr)
        point = &unwanted;
    *point = 0;
    int c = scan_skip_space(in);
    if (c == EOF) {
        *text = {};
        return scan_result::end_of_input;
    }
    if (size_t length = scan_decimal(in->next, in->end, value, point)) {
        *text = {reinterpret_cast<const char *>(in->next), length};
        in->next += length;
        return scan_result::value;
    }
    *point = 0;
    // A byte that begins no number is left for the caller, which reads it
    // next: so it is with every '(' of an expression.
    if (!scan_is_digit(c) && c != '.' && c != '-' && c != '+' && (c | 0x20) != 'i' &&
        (c | 0x20) != 'n') {
        *text = {};
        return scan_result::no_value;
    }
    scan_result got = scan_general(in, value, scratch);
    *text = *scratch;
    return got;
}
