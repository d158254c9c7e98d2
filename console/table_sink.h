// The console's sink for the tables of steps: each table written to the
// output as it comes, after the output so far and a blank line, in the
// format --steps named, as wide as the terminal is at that moment.
#pragma once

#include "iobuf.h"
#include "step_table.h"
#include "texts.h"

struct console_tables {
    writer *out;
    const text_set *texts;
    step_format format;
    int (*line_width)();  // the text tables' width, asked before each table;
                          // if null, step_line_width
};

// The sink of `tables`, which must outlive it: whole cells, no postfix forms.
step_sink console_table_sink(console_tables *tables);
