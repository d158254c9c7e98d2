// Infix to postfix with an operator stack. Operands never come here; the
// reader passes them on itself. Each operator that leaves the stack goes to
// the program's emit action, in postfix order.
#pragma once

#include "stack.h"

#include <cstdint>

using operator_stack = link_stack<int32_t>;

enum : int32_t { bottom_mark = '#' };

// The one ranking of the symbols that can stand on the operator stack.
constexpr int operator_rank(int32_t symbol)
{
    switch (symbol) {
    case '+': case '-': return 1;
    case '*': case '/': return 2;
    default: return 0;  // '#' and '('
    }
}

constexpr bool is_arithmetic_operator(int c)
{
    return c == '+' || c == '-' || c == '*' || c == '/';
}

// The letters that may stand for an operand in an expression only
// converted (the basic calculator's --letters): ASCII's.
constexpr bool is_operand_letter(int c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// An empty stack reads as the bottom mark, so no loop can outrun it.
inline int32_t convert_look(const operator_stack *ops)
{
    int32_t top = bottom_mark;
    stack_get_top(ops, &top);
    return top;
}

// Made inline where it is used, as convert_operator is: the advanced
// calculator's emit carries the operator out, and a call for each one
// costs more than the work.
template <typename Emit>
[[gnu::always_inline]] inline void convert_emit_top(operator_stack *ops, Emit &emit)
{
    int32_t op = bottom_mark;
    stack_pop(ops, &op);
    emit(op);
}

inline void convert_open(operator_stack *ops)
{
    stack_push<int32_t>(ops, '(');
}

// Whether the operator on top leaves the stack before c, read, goes on:
// one of the same or a higher rank does. So it does before a ')' and the
// end mark, which rank below every operator; '(' and the bottom mark never
// leave so.
[[gnu::always_inline]] constexpr bool convert_goes_first(int32_t top, int32_t c)
{
    return is_arithmetic_operator(top) && operator_rank(top) >= operator_rank(c);
}

// Every waiting operator that goes first leaves before c enters
// (convert_operator); a caller that tells the push on its own lets them
// out first, then pushes. Made inline where it is used, whatever the
// compiler weighs: a call for each operator costs a calculator more than
// its own work on it.
template <typename Emit>
[[gnu::always_inline]] inline void convert_let_out(operator_stack *ops, int32_t c, Emit &&emit)
{
    for (int32_t top = convert_look(ops); convert_goes_first(top, c); top = convert_look(ops))
        convert_emit_top(ops, emit);
}

template <typename Emit>
[[gnu::always_inline]] inline void convert_operator(operator_stack *ops, int32_t c, Emit &&emit)
{
    convert_let_out(ops, c, emit);
    stack_push(ops, c);
}

// Returns false when no '(' is open: it stops at the bottom mark, and what
// was emitted before that stays emitted.
template <typename Emit>
bool convert_close(operator_stack *ops, Emit &&emit)
{
    for (;;) {
        int32_t top = convert_look(ops);
        if (top == '(') {
            stack_pop(ops, &top);
            return true;
        }
        if (top == bottom_mark)
            return false;
        convert_emit_top(ops, emit);
    }
}

// Emits what is left, down to the bottom mark, which stays on the stack.
// Returns false when it stops at a '(' that was never closed: the '(' is
// left on the stack, and never emitted.
template <typename Emit>
bool convert_finish(operator_stack *ops, Emit &&emit)
{
    for (;;) {
        int32_t top = convert_look(ops);
        if (top == bottom_mark)
            return true;
        if (top == '(')
            return false;
        convert_emit_top(ops, emit);
    }
}

// The textbook's relation of θ1, the operator on the stack, to θ2, the
// symbol read, as the rules above decide it: '>' where θ1 leaves the stack
// before θ2 is taken, '<' where θ2 goes on the stack over θ1, '=' where
// the two make a pair ('(' and ')', the bottom mark and the end mark), and
// 0 where they cannot meet: the conversion stops at θ2 with a fault.
constexpr char operator_precedence(int32_t top, int32_t read)
{
    // ')' never stays on the stack here: it takes its '(' away at once.
    // The textbook gives it a row all the same, as an operator that goes
    // before whatever follows it, and that a '(' cannot follow.
    if (top == ')')
        return read == '(' ? 0 : '>';
    if (read == '(')
        return '<';  // always pushed (convert_open)
    if (convert_goes_first(top, read))
        return '>';
    if (read == ')')
        return top == '(' ? '=' : 0;  // the bottom mark: no '(' is open
    if (read == bottom_mark)
        return top == bottom_mark ? '=' : 0;  // a '(': never closed
    return '<';
}
