// One operator of a postfix expression carried out on an operand stack.
#pragma once

#include "convert.h"
#include "stack.h"

#include <cstdint>
#include <limits>

enum class apply_result { done, unknown_operator, missing_operand, division_by_zero };

// 32-bit arithmetic wraps in two's complement; the one quotient that does
// not fit (the most negative number over -1) wraps to itself.
inline apply_result combine(int32_t a, int32_t b, int op, int32_t *out)
{
    const uint32_t ua = static_cast<uint32_t>(a), ub = static_cast<uint32_t>(b);
    switch (op) {
    case '+': *out = static_cast<int32_t>(ua + ub); return apply_result::done;
    case '-': *out = static_cast<int32_t>(ua - ub); return apply_result::done;
    case '*': *out = static_cast<int32_t>(ua * ub); return apply_result::done;
    case '/':
        if (b == 0)
            return apply_result::division_by_zero;
        if (b == -1)
            *out = static_cast<int32_t>(0u - ua);
        else
            *out = a / b;
        return apply_result::done;
    default:
        return apply_result::unknown_operator;
    }
}

// Division by zero gives an infinity or not-a-number, as the hardware does.
inline apply_result combine(double a, double b, int op, double *out)
{
    switch (op) {
    case '+': *out = a + b; return apply_result::done;
    case '-': *out = a - b; return apply_result::done;
    case '*': *out = a * b; return apply_result::done;
    case '/': *out = a / b; return apply_result::done;
    default: return apply_result::unknown_operator;
    }
}

// The operands an application took and the value it gave.
template <typename T>
struct applied {
    T a, b, result;
};

// An unknown operator, or one that finds fewer than two operands, is
// refused and leaves the stack as it was: the readers let no such
// expression through, and a refusal must never turn into a made-up value.
// A division by zero takes its operands and pushes nothing. Made inline
// where it is used, as convert_operator is.
template <typename T>
[[gnu::always_inline]] inline apply_result apply_operator(link_stack<T> *operands, int op,
                                                          applied<T> *seen)
{
    if (!is_arithmetic_operator(op))
        return apply_result::unknown_operator;
    if (operands->count < 2)
        return apply_result::missing_operand;
    stack_pop(operands, &seen->b);
    stack_pop(operands, &seen->a);
    apply_result r = combine(seen->a, seen->b, op, &seen->result);
    if (r == apply_result::done)
        stack_push(operands, seen->result);
    return r;
}

template <typename T>
apply_result apply_operator(link_stack<T> *operands, int op)
{
    applied<T> seen;
    return apply_operator(operands, op, &seen);
}
