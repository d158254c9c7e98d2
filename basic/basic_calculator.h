// The basic calculator's run: one expression of one-character operands up
// to '#', converted to postfix order, then evaluated in 32-bit integers.
// Where letters are operands too (`Letters`, --letters), an expression with
// one is converted and not evaluated: a letter has no value.
// Each operand and operator is told to the listener as it comes out, and
// each operator of the evaluation as it is carried out; what is shown, and
// where, is the listener's business (see events.h).
#pragma once

#include "apply.h"
#include "convert.h"
#include "events.h"
#include "iobuf.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

constexpr int32_t basic_operand_value(char c)
{
    return c - '0';
}

constexpr bool basic_is_digit(int c)
{
    return c >= '0' && c <= '9';
}

constexpr bool basic_is_space(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The postfix form as it is made, and the operators that leave the stack
// into it.
template <typename Listener>
struct basic_conversion {
    Listener *listener;
    operator_stack ops;
    std::vector<char> *postfix;  // not a string: a byte put on it costs less
    reader *in;
    uint64_t back;  // how far before the reader's place the symbol being dealt with is
};

// The place of the symbol being dealt with, worked out only where a
// listener asks for it: the reader has not moved since it was taken.
template <typename Listener>
uint64_t basic_at(const basic_conversion<Listener> *conv)
{
    return reader_offset(conv->in) - conv->back;
}

// An action of the conversion, told before it is done.
template <typename Listener>
[[gnu::always_inline]] inline void basic_action(basic_conversion<Listener> *conv, action_kind kind,
                                                int32_t symbol, int32_t taken = 0,
                                                int32_t value = 0)
{
    listen(conv->listener, action_taken<int32_t>{kind, symbol, basic_at(conv), &conv->ops,
                                                 nullptr, taken, value, expression_end::result,
                                                 {}});
}

// An operand, a digit or a letter, to the postfix form.
template <typename Listener>
[[gnu::always_inline]] inline void basic_operand(basic_conversion<Listener> *conv, int c,
                                                 bool letter, bool *want_operand)
{
    int32_t value = letter ? 0 : basic_operand_value(static_cast<char>(c));
    basic_action(conv, action_kind::operand_emitted, c, 0, value);
    listen(conv->listener, number_read<int32_t>{value, static_cast<char>(c), {}, 0, 0, letter});
    conv->postfix->push_back(static_cast<char>(c));
    *want_operand = false;
}

// Acts on one symbol, white space aside. `want_operand` tells whether an
// operand must come next (at the start, after an operator or a '('), or
// else an operator or a ')'; a symbol that cannot stand where it is ends
// the expression, and so does a parenthesis without its partner. Made
// inline in the reading loop: a call for each character would cost more
// than the work on it. A run without letters is made apart from one with
// them, so that they cost it nothing.
template <bool Letters, typename Listener, typename Emit>
[[gnu::always_inline]] inline expression_end
basic_convert_symbol(basic_conversion<Listener> *conv, int c, bool first, bool *want_operand,
                     Emit &emit)
{
    if (basic_is_digit(c) || c == '(') {
        if (!*want_operand)
            return expression_end::wrong_symbol;
        if (c == '(') {
            basic_action(conv, action_kind::operator_pushed, c);
            convert_open(&conv->ops);
            return expression_end::result;
        }
        basic_operand(conv, c, false, want_operand);
    } else if (c == ')') {
        if (*want_operand)
            return first ? expression_end::unmatched_parenthesis : expression_end::wrong_symbol;
        if (!convert_close(&conv->ops, emit))
            return expression_end::unmatched_parenthesis;
        basic_action(conv, action_kind::parentheses_removed, '(', '(');
    } else if (is_arithmetic_operator(c)) {
        if (*want_operand)
            return expression_end::wrong_symbol;
        convert_let_out(&conv->ops, c, emit);
        basic_action(conv, action_kind::operator_pushed, c);
        stack_push(&conv->ops, c);
        *want_operand = true;
    } else if (Letters && is_operand_letter(c)) {
        if (!*want_operand)
            return expression_end::wrong_symbol;
        basic_operand(conv, c, true, want_operand);
    } else {
        return expression_end::wrong_symbol;
    }
    return expression_end::result;
}

template <typename Listener>
void basic_fault(basic_conversion<Listener> *conv, uint64_t at, expression_end how,
                 std::string_view read)
{
    listen(conv->listener, action_taken<int32_t>{action_kind::fault, 0, at, &conv->ops, nullptr,
                                                 0, 0, how, read});
}

// Reads up to '#' or the end of input, and makes the postfix form in
// `postfix`. Returns `result` when it is whole, `converted` when it is
// whole and has letters; otherwise the fault, told with its place first,
// and reading stops at it: what follows is left for the next reader.
// `end_of_input` tells that the input ended the expression where a '#' or
// a symbol would have.
template <bool Letters, typename Listener>
expression_end basic_read_and_convert(reader *in, Listener *listener, std::vector<char> *postfix,
                                      bool *end_of_input)
{
    basic_conversion<Listener> conv{listener, {}, postfix, in, 1};
    stack_init(&conv.ops);
    stack_releaser<int32_t> release{&conv.ops};
    stack_push<int32_t>(&conv.ops, bottom_mark);
    auto emit = [&conv](int32_t op) {
        basic_action(&conv, action_kind::operator_emitted, op, op);
        listen(conv.listener, operator_emitted{op});
        conv.postfix->push_back(static_cast<char>(op));
    };
    listen(listener, expression_started{reader_offset(in)});
    expression_end how = expression_end::result;
    bool want_operand = true, first = true, after_digit = false;
    bool after_letter = false, letter_read = false;
    open_groups groups{0, 0};
    int c = EOF;
    while (how == expression_end::result && (c = reader_get(in)) != EOF && c != '#') {
        if (basic_is_space(c))
            continue;
        const bool wanted_operand = want_operand;
        how = basic_convert_symbol<Letters>(&conv, c, first, &want_operand, emit);
        first = false;
        if (how == expression_end::result) {
            if (c == '(')
                groups_open(&groups, basic_at(&conv));
            else if (c == ')')
                groups_close(&groups);
        } else {
            const uint64_t at = basic_at(&conv);  // before the rest of the character is taken
            std::string symbol(1, static_cast<char>(c));
            if (c >= 0x80)
                reader_take_char(in, c, &symbol);
            expression_end fault = how == expression_end::unmatched_parenthesis
                ? expression_end::unmatched_close : how;
            fault_want want = wanted_operand ? fault_want::operand
                            : after_digit    ? fault_want::operator_after_number
                            : after_letter   ? fault_want::operator_after_letter
                                             : fault_want::operator_after_close;
            listen(listener, fault_found{fault, at, want, false, false, Letters});
            basic_fault(&conv, at, how, symbol);
        }
        after_digit = basic_is_digit(c);
        if constexpr (Letters) {
            after_letter = is_operand_letter(c);
            letter_read = letter_read || after_letter;
        }
    }
    *end_of_input = false;
    if (how == expression_end::result) {
        *end_of_input = c != '#';
        std::string_view mark = c == '#' ? "#" : "";
        conv.back = mark.size();
        const uint64_t at = basic_at(&conv);
        if (want_operand) {
            how = expression_end::incomplete;
            listen(listener,
                   fault_found{how, at, fault_want::operand, *end_of_input, false, Letters});
        } else if (!convert_finish(&conv.ops, emit)) {
            how = expression_end::unmatched_parenthesis;
            listen(listener, fault_found{expression_end::unclosed_open, groups.outermost_at,
                                         fault_want::operator_after_close, false, false,
                                         Letters});
        }
        if (how != expression_end::result)
            basic_fault(&conv, at, how, mark);
        else
            basic_action(&conv, action_kind::end_met, bottom_mark);
    }
    if (how == expression_end::result && letter_read)
        how = expression_end::converted;
    return how;
}

// The postfix form of a well-formed expression: digits and operators.
// Stops at a division by zero.
template <typename Listener>
apply_result basic_evaluate(Listener *listener, std::string_view postfix, int32_t *result)
{
    link_stack<int32_t> operands;
    stack_init(&operands);
    stack_releaser<int32_t> release{&operands};
    apply_result r = apply_result::done;
    for (size_t i = 0; r == apply_result::done && i < postfix.size(); i++) {
        char c = postfix[i];
        if (is_arithmetic_operator(c)) {
            listen(listener, action_taken<int32_t>{action_kind::operator_evaluated, c, i, nullptr,
                                                   &operands, 0, 0, expression_end::result, {}});
            operator_applied<int32_t> applied{c, apply_result::done, {}};
            r = applied.how = apply_operator(&operands, c, &applied.seen);
            listen(listener, applied);
        } else {
            listen(listener, action_taken<int32_t>{action_kind::operand_pushed, c, i, nullptr,
                                                   &operands, 0, basic_operand_value(c),
                                                   expression_end::result, {}});
            stack_push(&operands, basic_operand_value(c));
        }
    }
    *result = 0;
    stack_get_top(&operands, result);
    if (r == apply_result::done)
        listen(listener, action_taken<int32_t>{action_kind::result_returned, 0, postfix.size(),
                                               nullptr, &operands, 0, *result,
                                               expression_end::result, {}});
    return r;
}

// The whole run, with letters as operands where `Letters`. A malformed
// expression or a division by zero has no result: the run ends
// `unanswered`; one with letters ends converted, as asked. The reader lets
// no operator through that finds fewer than two operands; were one refused
// all the same, no value would be made up for it. Memory that runs out
// throws through here to the program, which ends the run.
template <bool Letters = false, typename Listener>
run_end basic_calculate(reader *in, Listener *listener)
{
    listen(listener, calculation_started{});
    std::vector<char> postfix;
    bool end_of_input = true;
    expression_end how = basic_read_and_convert<Letters>(in, listener, &postfix, &end_of_input);
    reader_give_back(in);
    if (in->failed)
        return run_end::read_failed;
    listen(listener, conversion_ended{how, end_of_input});
    if (how == expression_end::result) {
        int32_t result;
        apply_result r = basic_evaluate(listener, {postfix.data(), postfix.size()}, &result);
        how = r == apply_result::done ? expression_end::result
            : r == apply_result::division_by_zero ? expression_end::division_by_zero
            : expression_end::incomplete;
        listen(listener, expression_ended<int32_t>{how, result});
    }
    return how == expression_end::result || how == expression_end::converted ? run_end::clean
                                                                              : run_end::unanswered;
}
