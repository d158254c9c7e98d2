// The basic calculator's tables of steps: the conversion, a row for each
// character read, and the evaluation, a row for each symbol of the postfix
// text. Kept only when they are asked for.
#pragma once

#include "apply.h"
#include "basic.h"
#include "convert.h"
#include "program.h"
#include "step_table.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct basic_steps {
    const text_set *texts;
    size_t cell_max;      // bytes a cell of entries keeps (step_cell_whole: all)
    step_table conversion;
    step_table evaluation;
    bool out_of_memory;   // a table could not be kept whole
};

void basic_steps_start(basic_steps *steps, const text_set *texts, const run_options *options);

// The rows take a stack as its top node. The row of the character `c`
// once the conversion has dealt with it: what it added to the postfix text
// starts at `step_start`.
void basic_steps_conversion_row(basic_steps *steps, int c, const stack_node<int32_t> *ops,
                                std::string_view postfix, size_t step_start);

// At the '#' or the end of input (EOF), after the finish if there was one.
void basic_steps_conversion_end(basic_steps *steps, int c, const stack_node<int32_t> *ops,
                                std::string_view postfix, size_t step_start);

// The rows of the symbols of the postfix text: an operand's, and an
// operator's, which it also applies. They throw nothing, so that the
// evaluation can always free its stack.
void basic_steps_operand_row(basic_steps *steps, char c, const stack_node<int32_t> *operands);
apply_result basic_steps_apply(basic_steps *steps, link_stack<int32_t> *operands, char c);

// The two passes, recording their steps; as in basic_passes.h.
basic_read basic_steps_read_and_convert(basic_steps *steps, reader *in, writer *out,
                                        std::string *postfix);
apply_result basic_steps_evaluate(basic_steps *steps, const std::string &postfix,
                                  int32_t *result);

// The tables after the output, or to the caller that keeps them. False
// when memory ran out for them.
bool basic_steps_show(basic_steps *steps, writer *out, const run_options *options,
                      apply_result r, int32_t result);

// A malformed expression has only the table of its conversion, which ends
// with the fault `why`.
bool basic_steps_show_fault(basic_steps *steps, writer *out, const run_options *options,
                            text_id why);
