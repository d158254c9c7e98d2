// The basic calculator's two passes: reading and converting, then
// evaluating. Each comes in two forms, `recording` the steps or not, made
// in files of their own (basic.cpp, basic_steps.cpp), so that the plain
// form is compiled just as if there were no steps to record.
#pragma once

#include "apply.h"
#include "basic_steps.h"
#include "convert.h"
#include "iobuf.h"

#include <cstdint>
#include <cstdio>
#include <new>
#include <string>

// Each file that includes this has its own copy of the passes, which it
// calls once: so they are made inline where they are used.
namespace {

// Characters are signed bytes: 0xFF is -1 and so the operand -49.
int32_t operand_value(int c)
{
    return static_cast<signed char>(c) - '0';
}

// Reads up to '#' or the end of input; prints the postfix form as it is
// made and keeps it in `postfix`, and its steps in `steps` when recording.
// False when memory ran out, at once.
template <bool recording>
bool read_and_convert(reader *in, writer *out, std::string *postfix, basic_steps *steps)
{
    operator_stack ops;
    stack_init(&ops);
    stack_push<int32_t>(&ops, bottom_mark);
    auto emit = [&](int32_t op) {
        writer_put_char(out, static_cast<char>(op));
        *postfix += static_cast<char>(op);
    };
    bool stored = true;
    try {
        int c;
        while (!ops.failed && (c = reader_get(in)) != EOF && c != '#') {
            [[maybe_unused]] size_t step_start = postfix->size();
            if (c == '(') {
                convert_open(&ops);
            } else if (c == ')') {
                convert_close(&ops, emit);  // a ')' with no '(' is dropped
            } else if (is_arithmetic_operator(c)) {
                convert_operator(&ops, c, emit);
            } else {
                writer_put_int(out, operand_value(c));
                *postfix += static_cast<char>(c);
            }
            if constexpr (recording)
                basic_steps_conversion_row(steps, c, ops.top, *postfix, step_start);
        }
        if (!ops.failed) {
            [[maybe_unused]] size_t step_start = postfix->size();
            convert_finish(&ops, emit);
            if constexpr (recording)
                basic_steps_conversion_end(steps, c, ops.top, *postfix, step_start);
        }
    } catch (const std::bad_alloc &) {
        stored = false;
    }
    stored = stored && !ops.failed;
    stack_release(&ops);
    return stored;
}

template <bool recording>
apply_result evaluate_apply(link_stack<int32_t> *operands, char c, basic_steps *steps)
{
    if constexpr (recording)
        return basic_steps_apply(steps, operands, c);
    else
        return apply_operator(operands, c);
}

// Every character that is not an operator is an operand, an unclosed '('
// included. Stops at a division by zero, or when memory runs out. Its
// steps go to `steps` when recording.
template <bool recording>
apply_result evaluate(const std::string &postfix, int32_t *result, basic_steps *steps)
{
    link_stack<int32_t> operands;
    stack_init(&operands);
    apply_result r = apply_result::done;
    for (size_t i = 0; r == apply_result::done && i < postfix.size(); i++) {
        char c = postfix[i];
        if (is_arithmetic_operator(c)) {
            r = evaluate_apply<recording>(&operands, c, steps);
        } else if (!stack_push(&operands, operand_value(c))) {
            r = apply_result::out_of_memory;
        } else {
            if constexpr (recording)
                basic_steps_operand_row(steps, c, operands.top);
        }
    }
    *result = 0;  // the value of an empty expression
    stack_get_top(&operands, result);
    stack_release(&operands);
    return r;
}

}  // namespace
