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

int32_t operand_value(char c)
{
    return c - '0';
}

bool is_digit(int c)
{
    return c >= '0' && c <= '9';
}

bool is_space(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Acts on one symbol, white space aside. `want_operand` tells whether an
// operand must come next (at the start, after an operator or a '('), or
// else an operator or a ')'; a symbol that cannot stand where it is ends
// the expression, and so does a parenthesis without its partner.
template <typename Emit>
basic_read convert_symbol(operator_stack *ops, int c, bool first, bool *want_operand,
                          writer *out, std::string *postfix, Emit &emit)
{
    if (is_digit(c) || c == '(') {
        if (!*want_operand)
            return basic_read::wrong_symbol;
        if (c == '(') {
            convert_open(ops);
            return basic_read::done;
        }
        writer_put_char(out, static_cast<char>(c));
        *postfix += static_cast<char>(c);
        *want_operand = false;
    } else if (c == ')') {
        if (*want_operand)
            return first ? basic_read::unmatched_parenthesis : basic_read::wrong_symbol;
        if (!convert_close(ops, emit))
            return basic_read::unmatched_parenthesis;
    } else if (is_arithmetic_operator(c)) {
        if (*want_operand)
            return basic_read::wrong_symbol;
        convert_operator(ops, c, emit);
        *want_operand = true;
    } else {
        return basic_read::wrong_symbol;
    }
    return basic_read::done;
}

// Reads up to '#' or the end of input; prints the postfix form as it is
// made and keeps it in `postfix`, and its steps in `steps` when recording.
// After a fault the input is read on up to the '#', so that what follows
// it is left for the next reader. Stops at once when memory runs out.
template <bool recording>
basic_read read_and_convert(reader *in, writer *out, std::string *postfix, basic_steps *steps)
{
    operator_stack ops;
    stack_init(&ops);
    stack_push<int32_t>(&ops, bottom_mark);
    auto emit = [&](int32_t op) {
        writer_put_char(out, static_cast<char>(op));
        *postfix += static_cast<char>(op);
    };
    basic_read how = basic_read::done;
    try {
        bool want_operand = true, first = true;
        int c = EOF;
        while (how == basic_read::done && !ops.failed && (c = reader_get(in)) != EOF &&
               c != '#') {
            if (is_space(c))
                continue;
            [[maybe_unused]] size_t step_start = postfix->size();
            how = convert_symbol(&ops, c, first, &want_operand, out, postfix, emit);
            first = false;
            if constexpr (recording)
                basic_steps_conversion_row(steps, c, ops.top, *postfix, step_start);
        }
        if (how != basic_read::done) {
            while ((c = reader_get(in)) != EOF && c != '#') {
            }
        } else if (!ops.failed) {
            [[maybe_unused]] size_t step_start = postfix->size();
            if (want_operand)
                how = basic_read::incomplete;
            else if (!convert_finish(&ops, emit))
                how = basic_read::unmatched_parenthesis;
            if constexpr (recording)
                basic_steps_conversion_end(steps, c, ops.top, *postfix, step_start);
        }
    } catch (const std::bad_alloc &) {
        how = basic_read::out_of_memory;
    }
    if (ops.failed)
        how = basic_read::out_of_memory;
    stack_release(&ops);
    return how;
}

template <bool recording>
apply_result evaluate_apply(link_stack<int32_t> *operands, char c, basic_steps *steps)
{
    if constexpr (recording)
        return basic_steps_apply(steps, operands, c);
    else
        return apply_operator(operands, c);
}

// The postfix form of a well-formed expression: digits and operators.
// Stops at a division by zero, or when memory runs out. Its steps go to
// `steps` when recording.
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
    *result = 0;
    stack_get_top(&operands, result);
    stack_release(&operands);
    return r;
}

}  // namespace
