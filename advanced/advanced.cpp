#include "advanced.h"

#include "advanced_steps.h"
#include "apply.h"
#include "convert.h"
#include "scan.h"

#include <cstdint>
#include <cstdio>
#include <new>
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
    bool unfinished;          // the input ended inside an expression
};

void put_text(calculator *calc, text_id id)
{
    writer_put(calc->out, text_get(calc->texts, id));
}

// A push that found no memory ends the session: no result can be trusted.
bool out_of_memory(const calculator *calc)
{
    return calc->ops.failed || calc->operands.failed;
}

// Bytes as a symbol of a table.
std::string symbols_of(const std::string &text)
{
    std::string symbols;
    for (char c : text)
        symbols += step_symbol(c);
    return symbols;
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

// An expression that ends with a message: `symbol` is where, for the steps.
bool report(calculator *calc, text_id message, std::string symbol, text_id why)
{
    put_text(calc, message);
    if (calc->steps != nullptr)
        record_last_step(calc, std::move(symbol), why);
    return true;
}

// The '=' after an operand: the operators left are carried out, unless a
// '(' is still open.
bool finish(calculator *calc, auto &emit)
{
    bool closed = convert_finish(&calc->ops, emit);
    if (out_of_memory(calc))
        return false;
    if (!closed)
        return report(calc, text_unclosed_open, "=", text_steps_unclosed);
    double result = 0.0;
    stack_get_top(&calc->operands, &result);
    put_text(calc, text_converted);
    put_text(calc, text_advanced_result);
    writer_put_real(calc->out, result);
    if (calc->steps != nullptr)
        record_last_step(calc, "=", text_steps_result, result);
    return true;
}

// Reads, echoes and evaluates one expression, up to its result or a
// message. False when the input ends first, or memory runs out; an end of
// input after any symbol of the expression leaves it `unfinished`.
bool answer_expression(calculator *calc)
{
    // Each operator is echoed and carried out the moment it leaves the
    // stack; the reading below lets none through that finds fewer than
    // two operands.
    auto emit = [calc](int32_t op) {
        if (out_of_memory(calc))
            return;
        writer_put_char(calc->out, ' ');
        writer_put_char(calc->out, static_cast<char>(op));
        if (calc->steps != nullptr)
            advanced_steps_apply(calc->steps, &calc->operands, op);
        else
            apply_operator(&calc->operands, op);
    };
    // A number, or a ')' that closed a group, was just read: a sign now is
    // an operator, and a number or a '(' has no place. Otherwise an operand
    // must come: an operator, a ')' or the '=' has none.
    bool after_operand = false;
    calc->unfinished = false;
    for (;;) {
        if (out_of_memory(calc))
            return false;
        if (!after_operand) {
            if (scan_skip_space(calc->in) == EOF)
                return false;
            bool first = !calc->unfinished;
            calc->unfinished = true;
            double number;
            scan_result got = scan_real(calc->in, &number, &calc->number_text);
            if (got == scan_result::end_of_input)
                return false;
            if (got == scan_result::bad_number)
                return report(calc, text_wrong_symbol, symbols_of(calc->number_text),
                              text_steps_wrong_symbol);
            if (got == scan_result::value) {
                writer_put_char(calc->out, ' ');
                writer_put_real(calc->out, number);
                if (!stack_push(&calc->operands, number))
                    return false;
                after_operand = true;
                if (calc->steps != nullptr) {
                    advanced_steps_operand(calc->steps, number);
                    record_step(calc, step_number(number));
                }
            } else {
                // No number stands here: the character is one that needs an
                // operand before it, or a '('.
                int c = scan_char(calc->in);
                if (c == ')' && first)
                    return report(calc, text_unmatched_close, ")", text_steps_unmatched);
                if (c == '=')
                    return report(calc, text_incomplete, "=", text_steps_incomplete);
                if (c != '(')
                    return report(calc, text_wrong_symbol, step_symbol(c),
                                  text_steps_wrong_symbol);
                convert_open(&calc->ops);
                if (calc->steps != nullptr)
                    record_step(calc, "(");
                continue;
            }
        }
        int c = scan_char(calc->in);
        if (c == EOF)
            return false;
        switch (c) {
        case ')':
            if (!convert_close(&calc->ops, emit))
                return report(calc, text_unmatched_close, ")", text_steps_unmatched);
            break;
        case '+': case '-': case '*': case '/':
            convert_operator(&calc->ops, c, emit);
            after_operand = false;
            break;
        case '=':
            return finish(calc, emit);
        default:
            return report(calc, text_wrong_symbol, step_symbol(c), text_steps_wrong_symbol);
        }
        if (calc->steps != nullptr)
            record_step(calc, step_symbol(c));
    }
}

// False when the input ends before the line does.
bool discard_rest_of_line(reader *in)
{
    for (int c; (c = reader_get(in)) != EOF;)
        if (c == '\n')
            return true;
    return false;
}

// After Ctrl-C at a terminal the expression is dropped and the next one
// asked for on a fresh line. False when the input has ended instead.
bool abandon_expression(calculator *calc)
{
    if (!reader_take_interrupt(calc->in))
        return false;
    writer_put_char(calc->out, '\n');
    return true;
}

// Memory that runs out for the table ends the session, as it does for
// the stacks.
void show_steps(calculator *calc, const run_options *options)
{
    if (!advanced_steps_show(calc->steps, calc->out, options))
        throw std::bad_alloc();
}

// One expression, then its table of steps when they are asked for, and
// the rest of its line. An expression dropped with Ctrl-C has no table.
// False when the input ends.
bool answer(calculator *calc, const run_options *options)
{
    if (calc->steps != nullptr)
        advanced_steps_start(calc->steps, calc->texts, options);
    if (answer_expression(calc)) {
        calc->unfinished = false;
        if (calc->steps != nullptr)
            show_steps(calc, options);
        return discard_rest_of_line(calc->in);
    }
    if (abandon_expression(calc))
        return true;
    if (calc->unfinished && !out_of_memory(calc) && !calc->in->failed) {
        put_text(calc, text_incomplete);
        if (calc->steps != nullptr) {
            advanced_steps_end(calc->steps, text_steps_incomplete, 0.0, false);
            show_steps(calc, options);
        }
    }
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
    calculator calc{in, out, texts, {}, {}, {}, options->steps ? &steps : nullptr, false};
    stack_init(&calc.ops);
    stack_init(&calc.operands);
    put_text(&calc, text_banner);
    reader_set_continuation(in, text_get(texts, text_continuation));
    reader_catch_interrupts(in);
    bool memory_ran_out = false;
    try {
        do {
            clear_stacks(&calc);
            stack_push<int32_t>(&calc.ops, bottom_mark);
            put_text(&calc, text_prompt);
            reader_prompt(in, out, text_get(texts, text_label));
        } while (answer(&calc, options) && !out->failed);
        memory_ran_out = out_of_memory(&calc);
    } catch (const std::bad_alloc &) {
        memory_ran_out = true;  // for the text of a number
    }
    stack_release(&calc.ops);
    stack_release(&calc.operands);
    if (memory_ran_out)
        return report_fault(out, text_out_of_memory, texts);
    if (in->failed)
        return report_fault(out, text_read_failed, texts);
    if (calc.unfinished)
        return 1;  // the message has ended the line
    writer_put_char(out, '\n');
    return 0;
}
