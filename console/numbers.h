// Numbers as the calculators print them, exactly as "%d" and "%f" print
// them, straight into a writer's buffer.
#pragma once

#include "iobuf.h"

#include <cstdint>
#include <string_view>

void writer_put_int(writer *w, int32_t value);
void writer_put_real(writer *w, double value);

// `value` as writer_put_real prints it, read from the text `written`:
// where that is plain decimal digits, with a sign and a point or not, as
// people write numbers, the digits are what is printed, and are copied.
void writer_put_real_written(writer *w, double value, std::string_view written);
