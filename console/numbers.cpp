#include "numbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

void writer_put_int(writer *w, int32_t value)
{
    char *end = w->buffer + sizeof w->buffer;
    w->used = std::to_chars(writer_room(w, 16), end, value).ptr - w->buffer;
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
    } else if (e <= -128) {
        q = 0;  // n < 2^73: less than half a millionth
    } else {
        unsigned __int128 one = static_cast<unsigned __int128>(1) << -e;
        unsigned __int128 rest = n & (one - 1), half = one >> 1;
        q = n >> -e;
        if (rest > half || (rest == half && (q & 1) != 0))
            q++;
    }
    if (q >> 64 != 0)
        return false;
    *out = static_cast<uint64_t>(q);
    return true;
#endif
}

// "00" to "99": digits are written two at a time from here, with no
// division for each one.
constexpr struct digit_pair_table {
    char digits[200];
    constexpr digit_pair_table() : digits()
    {
        for (int i = 0; i < 100; i++) {
            digits[2 * i] = static_cast<char>('0' + i / 10);
            digits[2 * i + 1] = static_cast<char>('0' + i % 10);
        }
    }
} digit_pairs;

void put_pair(char *at, uint32_t pair)
{
    std::memcpy(at, digit_pairs.digits + 2 * pair, 2);
}

// Writes `value` in decimal at `at`; returns the end.
char *put_whole(char *at, uint64_t value)
{
    int length = 1;
    for (uint64_t power = 10; length < 20 && value >= power; power *= 10)
        length++;
    char *end = at + length, *p = end;
    for (; value >= 100; value /= 100)
        put_pair(p -= 2, static_cast<uint32_t>(value % 100));
    if (value >= 10)
        put_pair(p - 2, static_cast<uint32_t>(value));
    else
        p[-1] = static_cast<char>('0' + value);
    return end;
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
    if (std::signbit(value))
        *start++ = '-';
    start = put_whole(start, q / 1000000);
    *start++ = '.';
    uint32_t fraction = static_cast<uint32_t>(q % 1000000);
    put_pair(start, fraction / 10000);
    put_pair(start + 2, fraction / 100 % 100);
    put_pair(start + 4, fraction % 100);
    w->used = start + 6 - w->buffer;
}
