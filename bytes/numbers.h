// Numbers as the calculators print them, exactly as "%d" and "%f" print
// them, straight into a writer's buffer.
#pragma once

#include "iobuf.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

void writer_put_int(writer *w, int32_t value);
void writer_put_real(writer *w, double value);

// A number as the notes and the tables of steps show it, by one rule: the
// shortest text that reads back as the same value (6, 2.5, -35, 1e+300,
// 0.30000000000000004), and a NaN as "nan" whatever its sign bit, which
// says nothing to a learner. The transcript keeps "%f".
std::string number_shortest(int32_t value);
std::string number_shortest(double value);

// `value` as writer_put_real prints it, read from the text `written`,
// plain digits with its point (or its end, where it has none) at `point`,
// and `readable` bytes from its first that may be looked at: as people
// write numbers, the digits are what is printed, and are copied. A double
// within half a millionth of a number of at most six decimals prints as
// that number: "%f" rounds to the nearest millionth. The double read from
// decimal digits is the one nearest them; below 10^9 (at most nine digits
// before the point, leading zeros aside) it is within 2^-24 of them.
// Sixteen bytes are copied at once, and those after the number's written
// over or left uncounted: a copy a byte at a time would end where the
// processor guesses wrong about every other number. `point` 0 stands for
// a text that is not plain digits. Inline, as it comes for every operand.
inline void writer_put_real_written(writer *w, double value, std::string_view written,
                                    size_t point, size_t readable)
{
    const size_t size = written.size();
    if (point == 0 || readable < 16 || size > 16 || written[0] == '+') {
        writer_put_real(w, value);
        return;
    }
    const size_t sign = written[0] == '-', whole = point - sign;
    if (whole == 0 || whole > 9 || size - point > 7 || (whole > 1 && written[sign] == '0')) {
        writer_put_real(w, value);
        return;
    }
    char *at = writer_room(w, 32);
    std::memcpy(at, written.data(), 16);
    at[size] = point < size ? '0' : '.';  // the point where it has none
    std::memcpy(at + size + 1, "00000000", 8);
    w->used += point + 7;
}
