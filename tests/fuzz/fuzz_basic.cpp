/*
 * Fuzzes basic_run, aborting unless basic_postfix_holds accepts the output written without step
 * tables.
 */
#include "basic.h"
#include "fuzz_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_run(basic_run, data, size, basic_postfix_holds);
    return 0;
}
