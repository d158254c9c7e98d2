// What a run wants shown of its steps: the tables' format and method, where they go
// and how wide a text table's lines may be.
#pragma once

#include "iobuf.h"

// The width of a text table's lines on a pipe or in a file.
constexpr int step_line_width = 79;

// How --steps shows the tables.
enum class step_format { text, tsv, markdown };

// Whose method the tables follow (--method): the calculator's own, the
// one pass with two stacks, or the conversion to postfix form and its
// evaluation.
enum class step_method { own, two_stacks, postfix };

// What --steps asks for: the tables' format and method, where they go
// (with tsv, standard output, while the transcript goes to standard error;
// else with the transcript), and for text, the width of a line, asked
// before each table (null: step_line_width).
struct steps_wanted {
    step_format format;
    writer *out;
    int (*line_width)();
    step_method method;
};
