#include "basic.h"

#include "apply.h"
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
// made and keeps it in `postfix`. False when memory ran out for it.
bool read_and_convert(reader *in, writer *out, std::string *postfix)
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
        }
        convert_finish(&ops, emit);
    } catch (const std::bad_alloc &) {
        stored = false;
    }
    stack_release(&ops);
    return stored;
}

// Every character that is not an operator is an operand, an unclosed '('
// included. Returns false on a division by zero.
bool evaluate(const std::string &postfix, int32_t *result)
{
    link_stack<int32_t> operands;
    stack_init(&operands);
    bool ok = true;
    for (char c : postfix) {
        if (!is_arithmetic_operator(c)) {
            stack_push(&operands, operand_value(c));
        } else if (apply_operator(&operands, c) == apply_result::division_by_zero) {
            ok = false;
            break;
        }
    }
    *result = 0;  // the value of an empty expression
    stack_get_top(&operands, result);
    stack_release(&operands);
    return ok;
}

}  // namespace

int basic_run(reader *in, writer *out, const text_set *texts)
{
    std::string postfix;
    if (!read_and_convert(in, out, &postfix)) {
        std::fputs(text_get(texts, text_out_of_memory).c_str(), stderr);
        return 1;
    }
    int32_t result;
    if (!evaluate(postfix, &result)) {
        writer_put(out, text_get(texts, text_division_by_zero));
        return 1;
    }
    writer_put(out, text_get(texts, text_basic_result));
    writer_put_int(out, result);
    return 0;
}
