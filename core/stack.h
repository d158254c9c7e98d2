// The expression core that both calculators share, with no I/O: the linked
// stack (here), the conversion rules (convert.h), operator application
// (apply.h) and the events a calculator reports to whoever listens
// (events.h). The linked stack is the only container of both calculators.
#pragma once

#include <cstdint>

template <typename T>
struct stack_node {
    T value;
    stack_node *next;
};

template <typename T>
struct link_stack {
    stack_node<T> *top;
    int32_t count;
    stack_node<T> *spare;  // popped nodes, kept for the next pushes
};

template <typename T>
void stack_init(link_stack<T> *stack)
{
    stack->top = nullptr;
    stack->count = 0;
    stack->spare = nullptr;
}

// A node that cannot be allocated throws std::bad_alloc before the stack
// changes: a run cannot go on without the value, and the program ends it
// in one place. A node popped before is used again: a heap allocation for
// every operand and operator would cost more than all the rest of the work.
template <typename T>
void stack_push(link_stack<T> *stack, T value)
{
    stack_node<T> *node = stack->spare;
    if (node != nullptr)
        stack->spare = node->next;
    else
        node = new stack_node<T>;
    *node = {value, stack->top};
    stack->top = node;
    stack->count++;
}

// On an empty stack `out` keeps its value: callers rely on that.
template <typename T>
bool stack_pop(link_stack<T> *stack, T *out)
{
    if (stack->count < 1)
        return false;
    stack_node<T> *node = stack->top;
    *out = node->value;
    stack->top = node->next;
    stack->count--;
    node->next = stack->spare;
    stack->spare = node;
    return true;
}

template <typename T>
bool stack_get_top(const link_stack<T> *stack, T *out)
{
    if (stack->count < 1)
        return false;
    *out = stack->top->value;
    return true;
}

// Frees a chain of nodes, and returns how many there were.
template <typename T>
[[gnu::always_inline]] inline int32_t stack_free_chain(stack_node<T> *node)
{
    int32_t freed = 0;
    while (node != nullptr) {
        stack_node<T> *next = node->next;
        delete node;
        node = next;
        freed++;
    }
    return freed;
}

// Empties the stack and keeps its nodes for the next pushes: a calculator
// clears its stacks before every expression. Walks the links, not the
// count, so nothing is left behind.
template <typename T>
[[gnu::always_inline]] inline void stack_clear(link_stack<T> *stack)
{
    while (stack->top != nullptr) {
        stack_node<T> *node = stack->top;
        stack->top = node->next;
        node->next = stack->spare;
        stack->spare = node;
    }
    stack->count = 0;
}

// Frees every node, the ones kept for reuse too; the stack is left empty.
template <typename T>
[[gnu::always_inline]] inline void stack_release(link_stack<T> *stack)
{
    stack_clear(stack);
    stack_free_chain(stack->spare);
    stack->spare = nullptr;
}

// Releases a stack when its owner's scope ends, by an exception too: the
// run's want of memory passes through the calculator, and the page goes
// on after it. Made inline down to the last free, on the way out too: a
// call there would take the stack's address, and keep its top and count
// in memory through the calculators' loops, not in registers.
template <typename T>
struct stack_releaser {
    link_stack<T> *stack;
    [[gnu::always_inline]] ~stack_releaser() { stack_release(stack); }
};
