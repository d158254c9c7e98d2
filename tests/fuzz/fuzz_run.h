// Feeds arbitrary bytes to a calculator's whole input handling as its
// standard input and collects its output in memory.
#pragma once

#include "iobuf.h"
#include "program.h"
#include "texts.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

inline void fuzz_run(calculator_run *run, const uint8_t *data, size_t size)
{
    auto in = std::make_unique<reader>();
    auto out = std::make_unique<writer>();
    std::string output;
    reader_init_memory(in.get(), data, size);
    writer_init_memory(out.get(), &output);
    text_set texts;
    texts_load(&texts, text_encoding::utf8);
    int status = run(in.get(), out.get(), &texts);
    writer_flush(out.get());
    // Every run ends with a line feed or a result the program stands by.
    if (output.empty() || (status != 0 && status != 1))
        std::abort();
}
