// The advanced calculator's table of steps, a listener: for each
// expression a row for each number and each character read, with what the
// operators that left the stack did, and both stacks; after the
// expression's output, the table, or to the caller that keeps it.
#pragma once

#include "events.h"
#include "iobuf.h"
#include "program.h"
#include "step_table.h"

#include <cstddef>
#include <string>

struct advanced_steps {
    writer *out;
    const text_set *texts;
    const run_options *options;
    size_t cell_max;      // bytes a cell of entries keeps (step_cell_whole: all)
    step_table table;
    std::string applied;  // what the operators popped in the current step did
    std::string postfix;  // the postfix form so far, for the table's postfix
};

void advanced_steps_start(advanced_steps *steps, writer *out, const text_set *texts,
                          const run_options *options);

void listen(advanced_steps *steps, const expression_started &);
void listen(advanced_steps *steps, const number_read<double> &event);
void listen(advanced_steps *steps, const operator_applied<double> &event);
void listen(advanced_steps *steps, const symbol_done<double> &event);
void listen(advanced_steps *steps, const expression_ended<double> &event);
