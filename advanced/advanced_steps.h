// The advanced calculator's table of steps for one expression: a row for
// each number and each character read, with what the operators that left
// the stack did, and both stacks. Kept only when it is asked for.
#pragma once

#include "apply.h"
#include "convert.h"
#include "program.h"
#include "step_table.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct advanced_steps {
    const text_set *texts;
    size_t cell_max;      // bytes a cell of entries keeps (step_cell_whole: all)
    step_table table;
    std::string applied;  // what the operators popped in the current step did
    std::string postfix;  // the postfix form so far, for the table's postfix
    bool mid_line;        // the expression's output ends without a line break
    bool out_of_memory;   // the table could not be kept whole
};

// Before each expression.
void advanced_steps_start(advanced_steps *steps, const text_set *texts,
                          const run_options *options);

// Applies an operator that left the operator stack, and keeps what it did.
apply_result advanced_steps_apply(advanced_steps *steps, link_stack<double> *operands,
                                  int32_t op);

// A number read and pushed: it goes on the postfix form.
void advanced_steps_operand(advanced_steps *steps, double value);

// The row of a symbol once it has been dealt with: `symbol` as a cell.
void advanced_steps_row(advanced_steps *steps, std::string symbol, const operator_stack *ops,
                        const link_stack<double> *operands);

// How the expression ended: a text, and the result when the text is the
// result's. `mid_line` when the output stopped before a line break.
void advanced_steps_end(advanced_steps *steps, text_id why, double result, bool mid_line);

// The table after the expression's output, or to the caller that keeps it;
// nothing when nothing was read. False when memory ran out for it.
bool advanced_steps_show(advanced_steps *steps, writer *out, const run_options *options);
