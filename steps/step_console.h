// The console's sink for the record of the steps: each table written as it
// comes, in the format --steps named, as wide as the terminal is at that
// moment. Text tables follow the transcript after a blank line; tsv tables
// go alone where they are asked to (standard output, the transcript then
// on standard error); Markdown makes one document of the two, the
// transcript in fenced blocks between the tables.
#pragma once

#include "iobuf.h"
#include "program.h"
#include "step_record.h"
#include "texts.h"

#include <cstdint>

struct console_steps {
    const steps_wanted *wanted;
    writer *transcript;
    const text_set *texts;
    uint64_t fence_end;   // Markdown: where the last fence that opens a block ends
    size_t fence_size;    // its bytes, which go again if nothing follows them
};

void console_steps_start(console_steps *steps, const steps_wanted *wanted, writer *transcript,
                         const text_set *texts);

// The sink of `steps`, which must outlive it.
step_sink console_step_sink(console_steps *steps);

// Markdown: the transcript's last block closed. Nothing in other formats.
void console_steps_end(console_steps *steps);
