// Our number reading against the C library's " %lf" on arbitrary bytes.
#include "c_library_read.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string input(reinterpret_cast<const char *>(data), size);
    if (!same_read(input, c_library_read(input, " %lf"), our_read(input)))
        std::abort();
    return 0;
}
