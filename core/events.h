// What a calculator tells as it works: plain records, one for each kind of
// event, each handed to `listen(listener, event)`. A listener is any record
// with a `listen` for the events it wants; the others pass it by. The
// calculators are written once for any listener and know none of them: the
// echo on the console, the tables of steps and the page are all listeners.
// The listener is a template argument, so that a run without steps has
// nothing to check and nothing to call for each symbol but its echo.
#pragma once

#include "apply.h"
#include "convert.h"
#include "stack.h"

#include <cstdint>
#include <string_view>

// How an expression ended.
enum class expression_end {
    result,                 // with its value
    division_by_zero,
    wrong_symbol,           // a symbol that cannot stand where it is
    unmatched_close,        // a ')' without its '('
    unclosed_open,          // a '(' without its ')'
    unmatched_parenthesis,  // either of the two, where they are not told apart
    incomplete,             // an operand is missing, or the input ended inside it
    dropped,                // given up (Ctrl-C): the input goes on
    converted,              // to its whole postfix form, which has letters: not evaluated
};

// How a calculator's run ended: its own outcome, or the fault that stopped
// it.
enum class run_end {
    clean,
    unfinished,  // the input ended inside an expression
    unanswered,  // the expression has no result: it is malformed, or divides by zero
    read_failed,
};

// What a calculator wanted where a fault came.
enum class fault_want : uint8_t {
    operand,               // at the start, after an operator or a '('
    operator_after_number, // after an operand read from a number
    operator_after_close,  // after a ')'
    operator_after_letter, // after a letter that stands for an operand
};

// An expression went wrong: told before the event that ends it, with the
// place in the input of the symbol at fault (its first byte; for a '('
// left open, that '('; where the input ended inside the expression, the
// end). `how` is wrong_symbol, unmatched_close, unclosed_open or
// incomplete, told apart as the calculator's own message may not do.
// console/faults.h says why, in words.
struct fault_found {
    expression_end how;
    uint64_t at;
    fault_want want;
    bool end_of_input;  // the input ended where the symbol would be
    bool bad_number;    // what was read there began a number and made none
    bool letters = false;  // a letter was an operand there (is_operand_letter)
};

// Where the outermost '(' still open stands, for the fault of a '(' left
// open: kept as the first group opens, so that no place is kept for each.
struct open_groups {
    uint32_t depth;
    uint64_t outermost_at;
};

inline void groups_open(open_groups *groups, uint64_t at)
{
    if (groups->depth++ == 0)
        groups->outermost_at = at;
}

inline void groups_close(open_groups *groups)
{
    groups->depth--;
}

struct calculation_started {};

// `at`: the place in the input where the expression's text begins.
struct expression_started {
    uint64_t at;
};

// An operand as read, in its place in the postfix order.
template <typename T>
struct number_read {
    T value;
    char symbol;            // the character it was read from, where it is one
    std::string_view text;  // the text it was read from, where it is more
    // Where the text is plain digits (a sign, digits, a point and digits):
    // the place in it of its point, or of its end where it has none; else
    // 0. Then `readable` bytes from its first may be looked at, its own and
    // those read after it.
    size_t point, readable;
    // `symbol` is a letter that stands for an operand, which has no value:
    // `value` is 0.
    bool letter = false;
};

// An operator that left the operator stack, in postfix order.
struct operator_emitted {
    int32_t op;
};

// An operator carried out on the operand stack: how, and with what.
template <typename T>
struct operator_applied {
    int32_t op;
    apply_result how;
    applied<T> seen;
};

// One action of the operator-precedence algorithm, as a textbook's table
// has a row for it.
enum class action_kind : uint8_t {
    operand_pushed,       // onto the operand stack
    operand_emitted,      // to the postfix form
    operator_pushed,      // onto the operator stack, a '(' too
    operator_applied,     // off the operator stack and carried out at once
    operator_emitted,     // off the operator stack to the postfix form
    operator_evaluated,   // read from the postfix form and carried out
    parentheses_removed,  // a ')' meets its '(', which leaves the stack
    end_met,              // the end mark meets the bottom '#': the postfix form is whole
    result_returned,      // the operand stack's top is the value
    fault,                // the expression stops here: `fault` says why
};

// An action, told before it is done, with the stacks as they stand then;
// either may be null where a pass has no such stack. An operator is carried
// out or emitted as it leaves the stack, and a '(' is removed once it has
// left: `taken` is the entry that has just left the operator stack for
// this action (its top before it), or 0. `at` is the place of the current
// symbol's first byte in the input (a reader's offset), or in an
// evaluation the number of the postfix form's entries before it; `read`
// is its text, for a number and a fault.
template <typename T>
struct action_taken {
    action_kind kind;
    int32_t symbol;  // the operator or parenthesis acted on, or the end mark
    uint64_t at;
    const operator_stack *ops;
    const link_stack<T> *operands;
    int32_t taken;
    T value;                // an operand's
    expression_end fault;   // for a fault
    std::string_view read;  // a number's text; for a fault what was read, maybe nothing
};

// The conversion to postfix order is over: `how` is `result` when the
// whole postfix form was made, to be evaluated, and `converted` when it was
// made but has letters, and so ends the expression; `end_of_input` tells
// that the input ended the expression where a mark would have.
struct conversion_ended {
    expression_end how;
    bool end_of_input;
};

template <typename T>
struct expression_ended {
    expression_end how;
    T result;  // for `result`
};

// `at_rest`: the input ended outside any expression, and nothing failed.
struct calculation_ended {
    bool at_rest;
};

// A listener takes the events it has a `listen` for; the rest pass by.
template <typename Listener, typename Event>
void listen(Listener *, const Event &)
{
}

// Once a listener takes no more (its output failed), the calculator stops
// at the end of the expression. Memory that runs out for what a listener
// keeps throws, as it does in the calculator.
template <typename Listener>
bool still_listening(const Listener *)
{
    return true;
}

// Two listeners that hear every event, the first one first.
template <typename First, typename Second>
struct listener_pair {
    First *first;
    Second *second;
};

template <typename First, typename Second, typename Event>
void listen(listener_pair<First, Second> *pair, const Event &event)
{
    listen(pair->first, event);
    listen(pair->second, event);
}

template <typename First, typename Second>
bool still_listening(const listener_pair<First, Second> *pair)
{
    return still_listening(pair->first) && still_listening(pair->second);
}
