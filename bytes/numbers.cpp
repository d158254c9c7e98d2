#include "numbers.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#if !__cpp_lib_to_chars
#include "shortest_number.h"
#endif

void writer_put_int(writer *w, int32_t value)
{
    char *end = w->buffer + sizeof w->buffer;
    w->used = std::to_chars(writer_room(w, 16), end, value).ptr - w->buffer;
}

std::string number_shortest(int32_t value)
{
    char text[16];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

std::string number_shortest(double value)
{
    if (std::isnan(value))
        return "nan";
#if __cpp_lib_to_chars
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
#else
    return shortest_number_text(value);
#endif
}

namespace {

// The value in millionths, rounded half to even as printf rounds, when it
// fits in 64 bits: the value is m * 2^e exactly, and m * 10^6 * 2^e is
// worked out in 128-bit integers. False for larger values, infinities and
// not-a-number.
bool millionths(double value, uint64_t *out)
{
#ifndef __SIZEOF_INT128__
    return false;
#else
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    int biased = static_cast<int>(bits >> 52 & 0x7FF);
    uint64_t m = bits & ((uint64_t{1} << 52) - 1);
    if (biased == 0x7FF)
        return false;
    if (biased != 0)
        m |= uint64_t{1} << 52;
    int e = (biased != 0 ? biased : 1) - 1075;
    unsigned __int128 n = static_cast<unsigned __int128>(m) * 1000000, q;
    if (e >= 0) {
        if (e > 40)
            return false;
        q = n << e;
    } else if (e > -64) {
        // The usual case, in 64-bit steps: the bits below the point all
        // lie in n's low half.
        const int k = -e;
        const uint64_t high = static_cast<uint64_t>(n >> 64), low = static_cast<uint64_t>(n);
        if (high >> k != 0)
            return false;
        uint64_t whole = high << (64 - k) | low >> k;
        uint64_t rest = low & ((uint64_t{1} << k) - 1), half = uint64_t{1} << (k - 1);
        q = whole + ((rest > half) | ((rest == half) & (whole & 1)));
    } else if (e <= -128) {
        q = 0;  // n < 2^73: less than half a millionth
    } else {
        q = n >> -e;
        unsigned __int128 rest = n - (q << -e), half = static_cast<unsigned __int128>(1) << (-e - 1);
        if (rest > half || (rest == half && (q & 1) != 0))
            q++;
    }
    if (q >> 64 != 0)
        return false;
    *out = static_cast<uint64_t>(q);
    return true;
#endif
}

constexpr auto powers_of_ten = [] {
    std::array<uint64_t, 20> powers{1};
    for (size_t i = 1; i < powers.size(); i++)
        powers[i] = powers[i - 1] * 10;
    return powers;
}();

// The number of decimal digits of `value`: a number of b bits has b times
// log10(2) (here 1233 / 4096) of them, rounded down, or one more, and one
// comparison tells which.
int decimal_length(uint64_t value)
{
    value |= 1;  // as many digits, and 0 has one
    int guess = std::bit_width(value) * 1233 >> 12;
    return guess + (value >= powers_of_ten[guess]);
}

// The eight decimal digits of `value` below 10^8, leading zeros too, as
// the characters of one 64-bit word, the first in its lowest byte. All
// eight are worked out at once, two halves of four digits in the word's
// two 32-bit lanes, then four pairs in 16-bit lanes, then eight digits in
// bytes, each division by 100 or 10 a multiplication and a shift that is
// exact for the values a lane holds. No branch depends on the digits: the
// processor would guess wrong at about every other number.
uint64_t eight_digits(uint32_t value)
{
    uint64_t x = value / 10000 | uint64_t{value % 10000} << 32;
    uint64_t high = (x * 10486 >> 20) & 0x0000007F0000007F;  // x / 100 below 10^4
    x = high | (x - 100 * high) << 16;
    high = (x * 103 >> 10) & 0x000F000F000F000F;  // x / 10 below 100
    x = high | (x - 10 * high) << 8;
    return x + 0x3030303030303030;
}

// Writes the last `count` of the eight digits at `at`, and zero bytes after
// them up to eight bytes in all, which the caller has room for and writes
// over; returns the end of the digits.
char *put_digits(char *at, uint64_t digits, int count)
{
    digits >>= 8 * (8 - count);
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(at, &digits, sizeof digits);
    } else {
        for (size_t i = 0; i < sizeof digits; i++)
            at[i] = static_cast<char>(digits >> 8 * i);
    }
    return at + count;
}

// Writes `q` millionths at `at` as "%f" does, less the sign, and two zero
// bytes after them; returns the end of the digits.
char *put_millionths(char *at, uint64_t q)
{
    uint64_t whole = q / 1000000;  // below 2^64 / 10^6: 14 digits at most
    int length = decimal_length(whole);
    if (whole >= 100000000) {
        at = put_digits(at, eight_digits(static_cast<uint32_t>(whole / 100000000)), length - 8);
        whole %= 100000000;
        length = 8;
    }
    at = put_digits(at, eight_digits(static_cast<uint32_t>(whole)), length);
    *at++ = '.';
    return put_digits(at, eight_digits(static_cast<uint32_t>(q % 1000000)), 6);
}

}  // namespace

// Fixed notation with six decimals is exact, as printf's is; infinities and
// not-a-number come out as "inf", "-inf", "nan" and "-nan". Values of
// ordinary size take a shorter way than the general conversion.
void writer_put_real(writer *w, double value)
{
    // the largest double has 309 digits before the point
    char *start = writer_room(w, 400), *end = w->buffer + sizeof w->buffer;
    uint64_t q;
    if (!millionths(value, &q)) {
#if __cpp_lib_to_chars
        w->used = std::to_chars(start, end, value, std::chars_format::fixed, 6).ptr - w->buffer;
#else
        // A C++ library without to_chars for reals (the WebAssembly build's).
        w->used += std::snprintf(start, end - start, "%f", value);
#endif
        return;
    }
    *start = '-';  // kept for a negative value only
    start += std::signbit(value);
    w->used = put_millionths(start, q) - w->buffer;
}
