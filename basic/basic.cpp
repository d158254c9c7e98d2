#include "basic.h"

#include "apply.h"
#include "basic_steps.h"
#include "convert.h"

#include <cstdint>
#include <cstdio>
#include <new>
#include <string>

namespace {

// Characters are signed bytes: 0xFF is -1 and so the operand -49.
int32_t operand_value(int c)
{
    return static_cast<signed char>(c) - '0';
}

// The loops below come in two forms: `recording` the steps, or not; the
// form that does not has no trace of the recording, and runs as fast as
// if there were no steps to show.

// Reads up to '#' or the end of input; prints the postfix form as it is
// made and keeps it in `postfix`, and its steps in `steps` when recording.
// False when memory ran out for them.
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
        while ((c = reader_get(in)) != EOF && c != '#') {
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
        [[maybe_unused]] size_t step_start = postfix->size();
        convert_finish(&ops, emit);
        if constexpr (recording)
            basic_steps_conversion_end(steps, c, ops.top, *postfix, step_start);
    } catch (const std::bad_alloc &) {
        stored = false;
    }
    stack_clear(&ops);
    return stored;
}

// Every character that is not an operator is an operand, an unclosed '('
// included. Returns false on a division by zero. Its steps go to `steps`
// when recording.
template <bool recording>
bool evaluate(const std::string &postfix, int32_t *result, basic_steps *steps)
{
    link_stack<int32_t> operands;
    stack_init(&operands);
    bool ok = true;
    for (char c : postfix) {
        if (!is_arithmetic_operator(c)) {
            stack_push(&operands, operand_value(c));
            if constexpr (recording)
                basic_steps_operand_row(steps, c, operands.top);
            continue;
        }
        if constexpr (recording)
            ok = basic_steps_apply(steps, &operands, c) != apply_result::division_by_zero;
        else
            ok = apply_operator(&operands, c) != apply_result::division_by_zero;
        if (!ok)
            break;
    }
    *result = 0;  // the value of an empty expression
    stack_get_top(&operands, result);
    stack_clear(&operands);
    return ok;
}

int out_of_memory(const text_set *texts)
{
    std::fputs(text_get(texts, text_out_of_memory).c_str(), stderr);
    return 1;
}

}  // namespace

int basic_run(reader *in, writer *out, const text_set *texts, const run_options *options)
{
    basic_steps kept;
    basic_steps *steps = nullptr;
    if (options->steps) {
        steps = &kept;
        basic_steps_start(steps, texts);
    }
    std::string postfix;
    bool stored = steps != nullptr ? read_and_convert<true>(in, out, &postfix, steps)
                                   : read_and_convert<false>(in, out, &postfix, nullptr);
    if (!stored)
        return out_of_memory(texts);
    int32_t result;
    bool divided_by_zero = steps != nullptr ? !evaluate<true>(postfix, &result, steps)
                                            : !evaluate<false>(postfix, &result, nullptr);
    if (divided_by_zero) {
        writer_put(out, text_get(texts, text_division_by_zero));
    } else {
        writer_put(out, text_get(texts, text_basic_result));
        writer_put_int(out, result);
    }
    if (steps != nullptr && !basic_steps_show(steps, out, options, divided_by_zero, result))
        return out_of_memory(texts);
    return divided_by_zero ? 1 : 0;
}
