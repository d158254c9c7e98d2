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

// The output and exit status of one run.
inline int fuzz_run_once(calculator_run *run, const uint8_t *data, size_t size,
                         const run_options *options, std::string *output)
{
    auto in = std::make_unique<reader>();
    auto out = std::make_unique<writer>();
    reader_init_memory(in.get(), data, size);
    writer_init_memory(out.get(), output);
    text_set texts;
    texts_load(&texts, text_encoding::utf8);
    int status = run(in.get(), out.get(), &texts, options);
    writer_flush(out.get());
    return status;
}

// A terminal narrower than any table's headings.
inline int fuzz_narrow_terminal()
{
    return 17;
}

// Once as it is and once with the tables of steps, which change nothing
// but the output; the input's size picks how the tables are written.
inline void fuzz_run(calculator_run *run, const uint8_t *data, size_t size)
{
    std::string output, with_steps;
    const run_options plain{false, nullptr};
    const run_options ways[] = {{true, nullptr},
                                {true, nullptr, step_format::text, fuzz_narrow_terminal},
                                {true, nullptr, step_format::tsv},
                                {true, nullptr, step_format::markdown}};
    const run_options &steps = ways[size % 4];
    int status = fuzz_run_once(run, data, size, &plain, &output);
    // Every run ends with a line feed or a result the program stands by.
    if (output.empty() || (status != 0 && status != 1))
        std::abort();
    if (fuzz_run_once(run, data, size, &steps, &with_steps) != status ||
        with_steps.size() < output.size())
        std::abort();
}
