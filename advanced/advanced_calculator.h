// The advanced calculator's run: expressions that end with '=', read one
// after another until the input ends; each operand and operator is told to
// the listener in postfix order, and each operator carried out the moment
// it leaves the operator stack. What is shown, and where, is the
// listener's business (see events.h).
#pragma once

#include "apply.h"
#include "convert.h"
#include "events.h"
#include "iobuf.h"
#include "scan.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

template <typename Listener>
struct advanced_calculator {
    reader *in;
    Listener *listener;
    operator_stack ops;
    link_stack<double> operands;
    std::string number_text;  // scratch for reading numbers
    std::string symbol;       // scratch for a symbol of several bytes
    bool unfinished;          // the input ended inside an expression
    bool line_ended;          // the expression's last read took its line's end
    open_groups groups;       // of this expression
};

// A line ends with LF, CR LF, or a CR alone, on every platform.
inline bool advanced_line_end(int c)
{
    return c == '\n' || c == '\r';
}

// An action, told before it is done.
template <typename Listener>
[[gnu::always_inline]] inline void advanced_action(advanced_calculator<Listener> *calc,
                                                   action_kind kind, int32_t symbol, uint64_t at,
                                                   int32_t taken = 0, double value = 0.0,
                                                   expression_end fault = expression_end::result,
                                                   std::string_view read = {})
{
    listen(calc->listener, action_taken<double>{kind, symbol, at, &calc->ops, &calc->operands,
                                                taken, value, fault, read});
}

// The expression ends at the symbol `read`: with its result, or a fault,
// whose place and what was wanted there are told first.
template <typename Listener>
bool advanced_end(advanced_calculator<Listener> *calc, std::string_view read, uint64_t at,
                  expression_end how, double result = 0.0,
                  fault_want want = fault_want::operand, bool bad_number = false)
{
    if (how == expression_end::unclosed_open)
        listen(calc->listener, fault_found{how, calc->groups.outermost_at, want, false, false});
    else if (how != expression_end::result)
        listen(calc->listener, fault_found{how, at, want, false, bad_number});
    if (how == expression_end::result)
        advanced_action(calc, action_kind::result_returned, '=', at, 0, result);
    else
        advanced_action(calc, action_kind::fault, 0, at, 0, 0.0, how, read);
    listen(calc->listener, expression_ended<double>{how, result});
    return true;
}

// The '=' after an operand: the operators left are carried out, unless a
// '(' is still open.
template <typename Listener, typename Emit>
[[gnu::always_inline]] inline bool advanced_finish(advanced_calculator<Listener> *calc, uint64_t at, Emit &emit)
{
    if (!convert_finish(&calc->ops, emit))
        return advanced_end(calc, "=", at, expression_end::unclosed_open, 0.0,
                            fault_want::operator_after_close);
    double result = 0.0;
    stack_get_top(&calc->operands, &result);
    return advanced_end(calc, "=", at, expression_end::result, result);
}

// The symbol that starts with `lead`, just taken, and kept in `*byte`: a
// character of several bytes, or a run of bytes that make none, is taken
// whole.
template <typename Listener>
inline std::string_view advanced_take_symbol(advanced_calculator<Listener> *calc, int lead,
                                             const char *byte)
{
    if (lead < 0x80)
        return {byte, 1};
    reader_take_char(calc->in, lead, &calc->symbol);
    return calc->symbol;
}

// Reads and evaluates one expression, up to its result or a fault in it.
// False when the input ends first; an end of input after any symbol of the
// expression leaves it `unfinished`.
template <typename Listener>
bool advanced_expression(advanced_calculator<Listener> *calc)
{
    // Each operator is carried out the moment it leaves the stack; the
    // reading below lets none through that finds fewer than two operands.
    uint64_t at = 0;  // the place of the symbol being dealt with
    auto emit = [calc, &at](int32_t op) {
        advanced_action(calc, action_kind::operator_applied, op, at, op);
        listen(calc->listener, operator_emitted{op});
        operator_applied<double> applied{op, apply_result::done, {}};
        applied.how = apply_operator(&calc->operands, op, &applied.seen);
        listen(calc->listener, applied);
    };
    // A number, or a ')' that closed a group, was just read: a sign now is
    // an operator, and a number or a '(' has no place. Otherwise an operand
    // must come: an operator, a ')' or the '=' has none.
    bool after_operand = false;
    fault_want after = fault_want::operator_after_number;  // what the operand was
    calc->unfinished = false;
    calc->groups = {0, 0};
    calc->line_ended = false;
    for (;;) {
        if (!after_operand) {
            if (scan_skip_space(calc->in) == EOF)
                return false;
            bool first = !calc->unfinished;
            calc->unfinished = true;
            at = reader_offset(calc->in);
            double number;
            std::string_view taken;
            size_t point;
            scan_result got = scan_real(calc->in, &number, &calc->number_text, &taken, &point);
            if (got == scan_result::end_of_input)
                return false;
            if (got == scan_result::bad_number) {
                // A word such as "in" takes the byte that is not its next
                // letter, which may be the line's end.
                calc->line_ended = advanced_line_end(taken.back());
                return advanced_end(calc, taken, at, expression_end::wrong_symbol, 0.0,
                                    fault_want::operand, true);
            }
            if (got == scan_result::value) {
                advanced_action(calc, action_kind::operand_pushed, 0, at, 0, number,
                                expression_end::result, taken);
                // Plain digits are read where they stand, followed by what
                // was read after them.
                const auto *first = reinterpret_cast<const unsigned char *>(taken.data());
                const size_t readable = point == 0 ? 0 : static_cast<size_t>(calc->in->end - first);
                listen(calc->listener, number_read<double>{number, 0, taken, point, readable});
                stack_push(&calc->operands, number);
                after_operand = true;
                after = fault_want::operator_after_number;
            } else {
                // No number stands here: the character is one that needs an
                // operand before it, or a '('.
                int lead = scan_char(calc->in);
                const char c = static_cast<char>(lead);
                std::string_view read = advanced_take_symbol(calc, lead, &c);
                if (c == ')' && first)
                    return advanced_end(calc, read, at, expression_end::unmatched_close);
                if (c == '=')
                    return advanced_end(calc, read, at, expression_end::incomplete);
                if (c != '(')
                    return advanced_end(calc, read, at, expression_end::wrong_symbol);
                advanced_action(calc, action_kind::operator_pushed, '(', at);
                convert_open(&calc->ops);
                groups_open(&calc->groups, at);
                continue;
            }
        }
        int got = scan_char(calc->in);
        if (got == EOF)
            return false;
        at = reader_offset(calc->in) - 1;
        const char c = static_cast<char>(got);
        std::string_view read = advanced_take_symbol(calc, got, &c);
        switch (c) {
        case ')':
            if (!convert_close(&calc->ops, emit))
                return advanced_end(calc, read, at, expression_end::unmatched_close, 0.0, after);
            advanced_action(calc, action_kind::parentheses_removed, '(', at, '(');
            groups_close(&calc->groups);
            after = fault_want::operator_after_close;
            break;
        case '+': case '-': case '*': case '/':
            convert_let_out(&calc->ops, c, emit);
            advanced_action(calc, action_kind::operator_pushed, c, at);
            stack_push<int32_t>(&calc->ops, c);
            after_operand = false;
            break;
        case '=':
            return advanced_finish(calc, at, emit);
        default:
            return advanced_end(calc, read, at, expression_end::wrong_symbol, 0.0, after);
        }
    }
}

// False when the input ends before the line does. The LF after a CR is
// left: it is white space before the next expression. What is discarded
// belongs to no expression, and is not kept for one: a line of any length
// may be dropped.
inline bool advanced_discard_rest_of_line(reader *in)
{
    reader_stop_keeping(in);
    for (int c; (c = reader_get(in)) != EOF;)
        if (advanced_line_end(c))
            return true;
    return false;
}

// One expression, then the rest of the line it ended on, and no more: a
// line that has ended already is not discarded again. An expression given
// up where the input goes on is dropped. False when the input ends.
template <typename Listener>
bool advanced_answer(advanced_calculator<Listener> *calc)
{
    listen(calc->listener, expression_started{reader_offset(calc->in)});
    if (advanced_expression(calc)) {
        calc->unfinished = false;
        return calc->line_ended || advanced_discard_rest_of_line(calc->in);
    }
    if (reader_take_dropped(calc->in)) {
        listen(calc->listener, expression_ended<double>{expression_end::dropped, 0.0});
        return true;
    }
    if (calc->unfinished && !calc->in->failed) {
        listen(calc->listener, fault_found{expression_end::incomplete, reader_offset(calc->in),
                                           fault_want::operand, true, false});
        advanced_action(calc, action_kind::fault, 0, reader_offset(calc->in), 0, 0.0,
                        expression_end::incomplete);
        listen(calc->listener, expression_ended<double>{expression_end::incomplete, 0.0});
    }
    return false;
}

// Runs until the input ends, the listener stops listening, or a fault.
// Memory that runs out throws through here to the program, which ends the
// run.
template <typename Listener>
run_end advanced_calculate(reader *in, Listener *listener)
{
    advanced_calculator<Listener> calc{in, listener, {}, {}, {}, {}, false, false, {0, 0}};
    stack_init(&calc.ops);
    stack_init(&calc.operands);
    stack_releaser<int32_t> release_ops{&calc.ops};
    stack_releaser<double> release_operands{&calc.operands};
    listen(listener, calculation_started{});
    do {
        stack_clear(&calc.ops);
        stack_clear(&calc.operands);
        stack_push<int32_t>(&calc.ops, bottom_mark);
    } while (advanced_answer(&calc) && still_listening(listener));
    run_end how = in->failed      ? run_end::read_failed
                : calc.unfinished ? run_end::unfinished
                                  : run_end::clean;
    listen(listener, calculation_ended{how == run_end::clean});
    return how;
}
