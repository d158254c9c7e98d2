// What a run wants shown of its steps: the tables' format, where they go
// and how wide a text table's lines may be.
#pragma once

#include "iobuf.h"

// The width of a text table's lines on a pipe or in a file.
constexpr int step_line_width = 79;

// How --steps shows the tables.
enum class step_format { text, tsv, markdown };

// What --steps asks for: the tables' format, where they go (with tsv,
// standard output, while the transcript goes to standard error; else with
// the transcript), and for text, the width of a line, asked before each
// table (null: step_line_width).
struct steps_wanted {
    step_format format;
    writer *out;
    int (*line_width)();
};
