// Numbers as the calculators print them, exactly as "%d" and "%f" print
// them, straight into a writer's buffer.
#pragma once

#include "iobuf.h"

#include <cstdint>

void writer_put_int(writer *w, int32_t value);
void writer_put_real(writer *w, double value);
