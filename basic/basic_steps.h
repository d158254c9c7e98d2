// The basic calculator's tables of steps: the conversion, a row for each
// character read, and the evaluation, a row for each symbol of the postfix
// text. Kept only when they are asked for.
#pragma once

#include "apply.h"
#include "convert.h"
#include "program.h"
#include "step_table.h"

#include <cstdint>
#include <string>

struct basic_steps {
    const text_set *texts;
    step_table conversion;
    step_table evaluation;
    std::string popped;   // the operators popped in the current step
    std::string postfix;  // the postfix text so far, entries spaced
    bool out_of_memory;   // a table could not be kept whole
};

void basic_steps_start(basic_steps *steps, const text_set *texts);

// A symbol that goes into the postfix text; `popped` when the conversion
// rules let it out of the operator stack.
void basic_steps_postfix(basic_steps *steps, int c, bool popped);

// The row of the character `c` once the conversion has dealt with it.
void basic_steps_conversion_row(basic_steps *steps, int c, const operator_stack *ops);

// After the finish, for '#' or the end of input (EOF).
void basic_steps_conversion_end(basic_steps *steps, int c, const operator_stack *ops);

// The row of a symbol of the postfix text; `seen` for an operator. It
// throws nothing, so that the evaluation can always free its stack.
void basic_steps_evaluation_row(basic_steps *steps, char c, const applied<int32_t> *seen,
                                const link_stack<int32_t> *operands);

// The tables after the output, or to the caller that keeps them. False
// when memory ran out for them.
bool basic_steps_show(basic_steps *steps, writer *out, const run_options *options,
                      bool divided_by_zero, int32_t result);
