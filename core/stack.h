// The linked stack: the only container of both calculators.
#pragma once

#include <cstdint>
#include <new>

template <typename T>
struct stack_node {
    T value;
    stack_node *next;
};

template <typename T>
struct link_stack {
    stack_node<T> *top;
    int32_t count;
};

template <typename T>
void stack_init(link_stack<T> *stack)
{
    stack->top = nullptr;
    stack->count = 0;
}

// A node that cannot be allocated is silently not pushed.
template <typename T>
bool stack_push(link_stack<T> *stack, T value)
{
    stack_node<T> *node = new (std::nothrow) stack_node<T>{value, stack->top};
    if (node == nullptr)
        return false;
    stack->top = node;
    stack->count++;
    return true;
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
    delete node;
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

// Walks the links, not the count, so nothing is left behind.
template <typename T>
void stack_clear(link_stack<T> *stack)
{
    while (stack->top != nullptr) {
        stack_node<T> *node = stack->top;
        stack->top = node->next;
        stack->count--;
        delete node;
    }
}
