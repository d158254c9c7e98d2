// Our number reading against the C library's " %lf" on arbitrary bytes,
// both ways it goes: where the number stands in memory, and one byte a read.
#include "c_library_read.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string input(reinterpret_cast<const char *>(data), size);
    read_outcome want = c_library_read(input, " %lf");
    for (bool one_byte_a_read : {false, true})
        if (!same_read(input, want, our_read(input, one_byte_a_read)))
            std::abort();
    return 0;
}
