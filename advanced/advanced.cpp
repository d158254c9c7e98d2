#include "advanced.h"

#include "advanced_steps.h"
#include "apply.h"
#include "convert.h"
#include "scan.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

struct calculator {
    reader *in;
    writer *out;
    const text_set *texts;
    operator_stack ops;
    link_stack<double> operands;
    std::string number_text;  // scratch for reading numbers
    advanced_steps *steps;    // the steps of the expression, if asked for
};

void put_text(calculator *calc, text_id id)
{
    writer_put(calc->out, text_get(calc->texts, id));
}

// The row of a symbol just dealt with, for the steps.
void record_step(calculator *calc, std::string symbol)
{
    advanced_steps_row(calc->steps, std::move(symbol), &calc->ops, &calc->operands);
}

// The last row of an expression, and why it ended there.
void record_last_step(calculator *calc, std::string symbol, text_id why, double result = 0.0)
{
    record_step(calc, std::move(symbol));
    advanced_steps_end(calc->steps, why, result, why == text_steps_result);
}

// Reads, echoes and evaluates one expression, up to its result or an error
// message. False when the input ends first.
bool answer_expression(calculator *calc)
{
    // Each operator is echoed and carried out the moment it leaves the stack.
    auto emit = [calc](int32_t op) {
        writer_put_char(calc->out, ' ');
        writer_put_char(calc->out, static_cast<char>(op));
        apply_result r = calc->steps != nullptr
            ? advanced_steps_apply(calc->steps, &calc->operands, op)
            : apply_operator(&calc->operands, op);
        if (r == apply_result::unknown_operator)
            put_text(calc, text_operator_error);
    };
    for (;;) {
        double number;
        scan_result got = scan_real(calc->in, &number, &calc->number_text);
        if (got == scan_result::end_of_input)
            return false;
        if (got == scan_result::value) {
            writer_put_char(calc->out, ' ');
            writer_put_real(calc->out, number);
            stack_push(&calc->operands, number);
            if (calc->steps != nullptr)
                record_step(calc, step_number(number));
        }
        int c = scan_char(calc->in);
        if (c == EOF)
            return false;
        switch (c) {
        case '(':
            convert_open(&calc->ops);
            break;
        case ')':
            if (!convert_close(&calc->ops, emit)) {
                put_text(calc, text_unmatched_close);
                if (calc->steps != nullptr)
                    record_last_step(calc, ")", text_steps_unmatched);
                return true;
            }
            break;
        case '+': case '-': case '*': case '/':
            convert_operator(&calc->ops, c, emit);
            break;
        case '=': {
            convert_finish(&calc->ops, emit);
            double result = 0.0;  // what an expression with no operand gives
            stack_get_top(&calc->operands, &result);
            put_text(calc, text_converted);
            put_text(calc, text_advanced_result);
            writer_put_real(calc->out, result);
            if (calc->steps != nullptr)
                record_last_step(calc, "=", text_steps_result, result);
            return true;
        }
        default:
            put_text(calc, text_wrong_symbol);
            if (calc->steps != nullptr)
                record_last_step(calc, step_symbol(c), text_steps_wrong_symbol);
            return true;
        }
        if (calc->steps != nullptr)
            record_step(calc, step_symbol(c));
    }
}

// One expression, then its table of steps when they are asked for. False
// when the input ends.
bool answer(calculator *calc, const run_options *options)
{
    if (calc->steps != nullptr)
        advanced_steps_start(calc->steps, calc->texts);
    bool more = answer_expression(calc);
    if (calc->steps == nullptr)
        return more;
    if (!more)
        advanced_steps_end(calc->steps, text_steps_end_of_input, 0.0, true);
    if (!advanced_steps_show(calc->steps, calc->out, options))
        put_text(calc, text_out_of_memory);
    return more;
}

// False when the input ends before the line does.
bool discard_rest_of_line(reader *in)
{
    for (int c; (c = reader_get(in)) != EOF;)
        if (c == '\n')
            return true;
    return false;
}

void clear_stacks(calculator *calc)
{
    stack_clear(&calc->ops);
    stack_clear(&calc->operands);
}

}  // namespace

int advanced_run(reader *in, writer *out, const text_set *texts, const run_options *options)
{
    advanced_steps steps;
    calculator calc{in, out, texts, {}, {}, {}, options->steps ? &steps : nullptr};
    stack_init(&calc.ops);
    stack_init(&calc.operands);
    put_text(&calc, text_banner);
    do {
        clear_stacks(&calc);
        stack_push<int32_t>(&calc.ops, bottom_mark);
        put_text(&calc, text_prompt);
        reader_prompt(in, out, text_get(texts, text_label));
    } while (answer(&calc, options) && discard_rest_of_line(in) && !out->failed);
    writer_put_char(out, '\n');
    clear_stacks(&calc);
    return 0;
}
