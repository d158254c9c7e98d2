// Feeds arbitrary bytes to a calculator's whole input handling as its
// standard input and collects its output in memory.
#pragma once

#include "texts.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using calculator_run = int(FILE *in, FILE *out, const text_set *texts);

inline void fuzz_run(calculator_run *run, const uint8_t *data, size_t size)
{
    static uint8_t empty[1];
    FILE *in = fmemopen(const_cast<uint8_t *>(size > 0 ? data : empty), size, "r");
    char *output = nullptr;
    size_t length = 0;
    FILE *out = open_memstream(&output, &length);
    text_set texts;
    texts_load(&texts, text_encoding::utf8);
    int status = run(in, out, &texts);
    std::fclose(in);
    std::fclose(out);
    // Every run ends with a line feed or a result the program stands by.
    if (length == 0 || (status != 0 && status != 1))
        std::abort();
    std::free(output);
}
