#include "scan.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

bool is_hex_digit(int c)
{
    return scan_is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int to_lower(int c)
{
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

// Takes the letters of `word` in any case, onto `text`. A byte that does
// not match is taken too, as the C library takes it; at the end of input
// nothing is.
scan_result take_word(reader *in, const char *word, std::string *text)
{
    for (; *word != '\0'; word++) {
        int c = reader_peek(in);
        if (c == EOF)
            return scan_result::end_of_input;
        reader_skip(in);
        *text += static_cast<char>(c);
        if (to_lower(c) != *word)
            return scan_result::bad_number;
    }
    return scan_result::value;
}

// "inf", "infinity" or "nan", its first letter already seen.
scan_result scan_special(reader *in, int first, bool negative, double *value, std::string *text)
{
    reader_skip(in);
    *text += static_cast<char>(first);
    scan_result got;
    if (to_lower(first) == 'n') {
        if ((got = take_word(in, "an", text)) == scan_result::value)
            *value = negative ? -NAN : NAN;
        return got;
    }
    if ((got = take_word(in, "nf", text)) != scan_result::value)
        return got;
    if (int c = reader_peek(in); to_lower(c) == 'i') {
        reader_skip(in);
        *text += static_cast<char>(c);
        if ((got = take_word(in, "nity", text)) != scan_result::value)
            return got;
    }
    *value = negative ? -INFINITY : INFINITY;
    return scan_result::value;
}

#if __cpp_lib_to_chars

// Whether a number too large or too small for a double is large: the
// place of its leading digit plus its exponent, in bits for hexadecimal.
// Both counts stop at a bound that no string in memory comes near, so
// their sum is exact for any number of digits and never overflows.
bool out_of_range_is_large(std::string_view digits, bool hex)
{
    constexpr int64_t bound = INT64_MAX / 16;
    const int64_t step = hex ? 4 : 1;
    int64_t place = 0;
    bool nonzero = false, after_point = false;
    size_t i = 0;
    for (; i < digits.size() && digits[i] != (hex ? 'p' : 'e'); i++) {
        if (digits[i] == '.') {
            after_point = true;
        } else if (!nonzero && digits[i] == '0') {
            if (after_point)
                place = std::max(place - step, -bound);
        } else {
            nonzero = true;
            if (!after_point)
                place = std::min(place + step, bound);
        }
    }
    int64_t exponent = 0, sign = 1;
    if (++i < digits.size() && (digits[i] == '-' || digits[i] == '+'))
        sign = digits[i++] == '-' ? -1 : 1;
    for (; i < digits.size(); i++)
        exponent = std::min(exponent * 10 + (digits[i] - '0'), bound);
    return place + sign * exponent > 0;
}

// The value of what was taken, converted as the C library would: correctly
// rounded, infinite when too large and zero when too small.
bool convert(std::string_view digits, bool hex, double *value)
{
    bool negative = !digits.empty() && digits[0] == '-';
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+'))
        digits.remove_prefix(1);
    if (hex)
        digits.remove_prefix(2);  // "0x"
    auto format = hex ? std::chars_format::hex : std::chars_format::general;
    auto done = std::from_chars(digits.data(), digits.data() + digits.size(), *value, format);
    if (done.ec == std::errc::invalid_argument) {
        if (!hex)
            return false;
        *value = 0.0;  // "0x" with no digits after it is the number 0
    } else if (done.ec == std::errc::result_out_of_range) {
        *value = out_of_range_is_large(digits, hex) ? INFINITY : 0.0;
    }
    if (negative)
        *value = -*value;
    return true;
}

#else

// A C++ library without from_chars for reals (the WebAssembly build's):
// the C library's own conversion, as correctly rounded; this program never
// sets another numeric locale. "0x" with no digits after it reads as 0.
bool convert(std::string_view taken, bool, double *value)
{
    std::string text(taken);
    char *end;
    *value = std::strtod(text.c_str(), &end);
    return end != text.c_str();
}

#endif

}  // namespace

// Out of line, as scan_real is not: it would otherwise make room for this
// on every call.
scan_result scan_general(reader *in, double *value, std::string *text)
{
    int c = scan_skip_space(in);
    if (c == EOF)
        return scan_result::end_of_input;
    text->clear();
    bool negative = false;
    if (c == '-' || c == '+') {
        negative = c == '-';
        *text += static_cast<char>(c);
        reader_skip(in);
        if ((c = reader_peek(in)) == EOF)
            return scan_result::end_of_input;
    }
    if (to_lower(c) == 'n' || to_lower(c) == 'i')
        return scan_special(in, c, negative, value, text);

    const size_t sign = text->size();
    bool hex = false, got_digit = false, got_dot = false, got_e = false;
    char exp_char = 'e';
    if (c == '0') {
        *text += '0';
        reader_skip(in);
        c = reader_peek(in);
        if (to_lower(c) == 'x') {
            *text += static_cast<char>(c);
            reader_skip(in);
            c = reader_peek(in);
            hex = true;
            exp_char = 'p';
        } else {
            got_digit = true;
        }
    }
    // Each byte that can go on the number is taken; the first that cannot
    // is left for the next read.
    for (; c != EOF; reader_skip(in), c = reader_peek(in)) {
        if (scan_is_digit(c) || (hex && !got_e && is_hex_digit(c))) {
            got_digit = true;
        } else if (got_e && text->back() == exp_char && (c == '-' || c == '+')) {
        } else if (got_digit && !got_e && to_lower(c) == exp_char) {
            c = exp_char;
            got_e = got_dot = true;
        } else if (!got_dot && c == '.') {
            got_dot = true;
        } else {
            break;
        }
        *text += static_cast<char>(c);
    }
    if (text->empty())
        return scan_result::no_value;
    if (text->size() > sign + (hex ? 2 : 0) && convert(*text, hex, value))
        return scan_result::value;
    // What was taken makes no number: the byte after it, or the end of
    // input, cut it short.
    return c == EOF ? scan_result::end_of_input : scan_result::bad_number;
}

bool scan_convert(std::string_view digits, double *value)
{
    return convert(digits, false, value);
}
