/*
 * Runs advanced_run three times on the fuzzer's bytes, aborting when a check fails.
 */
#include "advanced.h"
#include "fuzz_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_run(advanced_run, data, size, advanced_postfix_holds);
    return 0;
}
