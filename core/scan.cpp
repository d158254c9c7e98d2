#include "scan.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

bool is_space(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(int c)
{
    return c >= '0' && c <= '9';
}

bool is_hex_digit(int c)
{
    return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int to_lower(int c)
{
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

int skip_space(reader *in)
{
    int c;
    while (is_space(c = reader_peek(in)))
        reader_skip(in);
    return c;
}

// Takes the letters of `word` in any case. A byte that does not match is
// taken too, as the C library takes it; at the end of input nothing is.
bool take_word(reader *in, const char *word)
{
    for (; *word != '\0'; word++) {
        int c = reader_peek(in);
        if (c == EOF)
            return false;
        reader_skip(in);
        if (to_lower(c) != *word)
            return false;
    }
    return true;
}

// "inf", "infinity" or "nan", its first letter already seen.
bool scan_special(reader *in, int first, bool negative, double *value)
{
    reader_skip(in);
    if (to_lower(first) == 'n') {
        if (!take_word(in, "an"))
            return false;
        *value = negative ? -NAN : NAN;
        return true;
    }
    if (!take_word(in, "nf"))
        return false;
    if (to_lower(reader_peek(in)) == 'i') {
        reader_skip(in);
        if (!take_word(in, "nity"))
            return false;
    }
    *value = negative ? -INFINITY : INFINITY;
    return true;
}

// The C library's own conversion of what was taken; its fast equivalent
// for plain decimals that are in range.
bool convert(const std::string &text, bool hex, double *value)
{
    const char *first = text.c_str(), *last = first + text.size();
    if (!hex) {
        const char *digits = *first == '+' ? first + 1 : first;
        auto done = std::from_chars(digits, last, *value);
        if (done.ec == std::errc())
            return true;
        if (done.ec == std::errc::invalid_argument)
            return false;
    }
    char *end;
    *value = std::strtod(first, &end);
    return end != first;
}

}  // namespace

int scan_char(reader *in)
{
    skip_space(in);
    return reader_get(in);
}

scan_result scan_real(reader *in, double *value, std::string *text)
{
    int c = skip_space(in);
    if (c == EOF)
        return scan_result::end_of_input;
    text->clear();
    bool negative = false;
    if (c == '-' || c == '+') {
        negative = c == '-';
        *text += static_cast<char>(c);
        reader_skip(in);
        if ((c = reader_peek(in)) == EOF)
            return scan_result::no_value;
    }
    if (to_lower(c) == 'n' || to_lower(c) == 'i')
        return scan_special(in, c, negative, value) ? scan_result::value : scan_result::no_value;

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
        if (is_digit(c) || (hex && !got_e && is_hex_digit(c))) {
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
    if (text->size() == sign || (hex && text->size() == sign + 2))
        return scan_result::no_value;
    return convert(*text, hex, value) ? scan_result::value : scan_result::no_value;
}
