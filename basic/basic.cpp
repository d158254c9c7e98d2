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
// made and keeps it in `postfix`. False when memory ran out, at once.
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
        while (!ops.failed && (c = reader_get(in)) != EOF && c != '#') {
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
        if (!ops.failed)
            convert_finish(&ops, emit);
    } catch (const std::bad_alloc &) {
        stored = false;
    }
    stored = stored && !ops.failed;
    stack_release(&ops);
    return stored;
}

// Every character that is not an operator is an operand, an unclosed '('
// included. Stops at a division by zero, or when memory runs out.
apply_result evaluate(const std::string &postfix, int32_t *result)
{
    link_stack<int32_t> operands;
    stack_init(&operands);
    apply_result r = apply_result::done;
    for (size_t i = 0; r == apply_result::done && i < postfix.size(); i++) {
        char c = postfix[i];
        if (is_arithmetic_operator(c))
            r = apply_operator(&operands, c);
        else if (!stack_push(&operands, operand_value(c)))
            r = apply_result::out_of_memory;
    }
    *result = 0;  // the value of an empty expression
    stack_get_top(&operands, result);
    stack_release(&operands);
    return r;
}

}  // namespace

int basic_run(reader *in, writer *out, const text_set *texts)
{
    std::string postfix;
    bool stored = read_and_convert(in, out, &postfix);
    reader_give_back(in);  // what follows the '#' is left for the next reader
    if (!stored)
        return report_fault(out, text_out_of_memory, texts);
    if (in->failed)
        return report_fault(out, text_read_failed, texts);
    int32_t result;
    apply_result r = evaluate(postfix, &result);
    if (r == apply_result::out_of_memory)
        return report_fault(out, text_out_of_memory, texts);
    if (r == apply_result::division_by_zero) {
        writer_put(out, text_get(texts, text_division_by_zero));
        return 1;
    }
    writer_put(out, text_get(texts, text_basic_result));
    writer_put_int(out, result);
    return 0;
}
