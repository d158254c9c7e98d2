// Numbers as the calculators print them, exactly as "%d" and "%f" print
// them, straight into a writer's buffer.
#pragma once

#include "iobuf.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

void writer_put_int(writer *w, int32_t value);
void writer_put_real(writer *w, double value);

// `value` as writer_put_real prints it, read from the text `written`:
// where that is plain decimal digits, with a sign and a point or not, as
// people write numbers, the digits are what is printed, and are copied.
// A double within half a millionth of a number of at most six decimals
// prints as that number: "%f" rounds to the nearest millionth. The double
// read from decimal digits is the one nearest them; below 10^9 (at most
// nine digits before the point, leading zeros aside) it is within 2^-24 of
// them. The digits are copied as they are checked; the bytes put down are
// left uncounted, to be written over, where the text turns out to be
// otherwise. Inline, as it comes for every operand.
inline void writer_put_real_written(writer *w, double value, std::string_view written)
{
    if (written.size() > 17) {  // a sign, nine digits, a point and six
        writer_put_real(w, value);
        return;
    }
    char *at = writer_room(w, 32);
    const char *p = written.data(), *end = p + written.size();
    if (p < end && (*p == '-' || *p == '+'))
        p++;
    *at = '-';  // kept for a negative value only
    at += std::signbit(value);
    char *whole = at;
    for (; p < end && static_cast<unsigned>(*p - '0') < 10; p++)
        *at++ = *p;
    std::memcpy(at, ".0000000", 8);
    char *point = at++;
    if (p < end && *p == '.')
        for (p++; p < end && static_cast<unsigned>(*p - '0') < 10; p++)
            *at++ = *p;
    if (p != end || point == whole || point - whole > 9 || at - point > 7 ||
        (point - whole > 1 && *whole == '0')) {
        writer_put_real(w, value);
        return;
    }
    w->used = point + 7 - w->buffer;
}
