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

// Reads up to '#' or the end of input; prints the postfix form as it is
// made and keeps it in `postfix`, and its steps in `steps` when not null.
// False when memory ran out for them.
bool read_and_convert(reader *in, writer *out, std::string *postfix, basic_steps *steps)
{
    operator_stack ops;
    stack_init(&ops);
    stack_push<int32_t>(&ops, bottom_mark);
    auto emit = [&](int32_t op) {
        writer_put_char(out, static_cast<char>(op));
        *postfix += static_cast<char>(op);
        if (steps != nullptr)
            basic_steps_postfix(steps, op, true);
    };
    bool stored = true;
    try {
        int c;
        while ((c = reader_get(in)) != EOF && c != '#') {
            if (c == '(') {
                convert_open(&ops);
            } else if (c == ')') {
                convert_close(&ops, emit);  // a ')' with no '(' is dropped
            } else if (is_arithmetic_operator(c)) {
                convert_operator(&ops, c, emit);
            } else {
                writer_put_int(out, operand_value(c));
                *postfix += static_cast<char>(c);
                if (steps != nullptr)
                    basic_steps_postfix(steps, c, false);
            }
            if (steps != nullptr)
                basic_steps_conversion_row(steps, c, &ops);
        }
        convert_finish(&ops, emit);
        if (steps != nullptr)
            basic_steps_conversion_end(steps, c, &ops);
    } catch (const std::bad_alloc &) {
        stored = false;
    }
    stack_clear(&ops);
    return stored;
}

// Every character that is not an operator is an operand, an unclosed '('
// included. Returns false on a division by zero. Its steps go to `steps`
// when not null.
bool evaluate(const std::string &postfix, int32_t *result, basic_steps *steps)
{
    link_stack<int32_t> operands;
    stack_init(&operands);
    bool ok = true;
    for (char c : postfix) {
        applied<int32_t> seen;
        bool is_operator = is_arithmetic_operator(c);
        if (!is_operator)
            stack_push(&operands, operand_value(c));
        else
            ok = apply_operator(&operands, c, &seen) != apply_result::division_by_zero;
        if (steps != nullptr)
            basic_steps_evaluation_row(steps, c, is_operator ? &seen : nullptr, &operands);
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
    if (!read_and_convert(in, out, &postfix, steps))
        return out_of_memory(texts);
    int32_t result;
    bool divided_by_zero = !evaluate(postfix, &result, steps);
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
