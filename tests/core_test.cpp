#include "allocations.h"
#include "apply.h"
#include "convert.h"
#include "stack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <string>
#include <vector>

namespace {

TEST(Stack, PopsInReverseOrderAndEndsEmpty)
{
    link_stack<int32_t> s;
    stack_init(&s);
    for (int32_t v : {1, 2, 3})
        stack_push(&s, v);
    std::vector<int32_t> popped;
    for (int i = 0; i < 3; i++) {
        int32_t v = 0;
        EXPECT_TRUE(stack_pop(&s, &v));
        popped.push_back(v);
    }
    EXPECT_EQ(popped, (std::vector<int32_t>{3, 2, 1}));
    EXPECT_EQ(s.count, 0);
    EXPECT_EQ(s.top, nullptr);
    stack_release(&s);  // frees the popped nodes kept for reuse
}

TEST(Stack, EmptyPopAndGetTopLeaveTheCallersVariable)
{
    link_stack<double> s;
    stack_init(&s);
    double v = 7.5;
    EXPECT_FALSE(stack_pop(&s, &v));
    EXPECT_FALSE(stack_get_top(&s, &v));
    EXPECT_EQ(v, 7.5);
    EXPECT_EQ(s.count, 0);
    EXPECT_EQ(s.top, nullptr);
}

TEST(Stack, GetTopChangesNothing)
{
    link_stack<int32_t> s;
    stack_init(&s);
    stack_push(&s, 4);
    stack_push(&s, 9);
    stack_node<int32_t> *top = s.top;
    int32_t v = 0;
    EXPECT_TRUE(stack_get_top(&s, &v));
    EXPECT_EQ(v, 9);
    EXPECT_EQ(s.top, top);
    EXPECT_EQ(s.count, 2);
    stack_release(&s);
}

// Clearing keeps the nodes, and the pushes after it take them again
// before they allocate; releasing frees them all.
TEST(Stack, ClearKeepsTheNodesForReuseAndReleaseFreesThem)
{
    link_stack<int32_t> s;
    stack_init(&s);
    std::vector<stack_node<int32_t> *> nodes;
    for (int32_t v = 0; v < 100; v++) {
        stack_push(&s, v);
        nodes.push_back(s.top);
    }
    stack_clear(&s);
    EXPECT_EQ(s.top, nullptr);
    EXPECT_EQ(s.count, 0);
    stack_clear(&s);
    EXPECT_EQ(s.top, nullptr);
    EXPECT_EQ(s.count, 0);
    for (int32_t v = 0; v < 100; v++) {
        stack_push(&s, v);
        EXPECT_NE(std::find(nodes.begin(), nodes.end(), s.top), nodes.end()) << v;
    }
    int32_t top = 0;
    EXPECT_TRUE(stack_get_top(&s, &top));
    EXPECT_EQ(top, 99);
    EXPECT_EQ(s.count, 100);
    stack_release(&s);
    EXPECT_EQ(s.top, nullptr);
    EXPECT_EQ(s.spare, nullptr);
    EXPECT_EQ(s.count, 0);
}

// A push that finds no memory throws before the stack changes; one that
// finds a node popped before takes no memory at all.
TEST(Stack, PushWithoutMemoryThrowsAndLeavesTheStackAsItWas)
{
    link_stack<int32_t> s;
    stack_init(&s);
    stack_push(&s, 1);
    stack_push(&s, 2);
    stack_node<int32_t> *top = s.top;
    allocations_fail_at(0);
    EXPECT_THROW(stack_push(&s, 3), std::bad_alloc);
    EXPECT_EQ(s.top, top);
    EXPECT_EQ(s.count, 2);
    EXPECT_EQ(s.spare, nullptr);
    int32_t v = 0;
    EXPECT_TRUE(stack_pop(&s, &v));
    allocations_fail_at(0);
    stack_push(&s, 4);
    EXPECT_TRUE(allocations_failure_pending());
    allocations_fail_at(-1);
    EXPECT_EQ(s.top, top);
    EXPECT_TRUE(stack_get_top(&s, &v));
    EXPECT_EQ(v, 4);
    EXPECT_EQ(s.count, 2);
    stack_release(&s);
}

// Runs the conversion rules over an infix text of one-character operands,
// the way the calculators do, and returns operands and emitted operators in
// the order they came out. A ')' without '(' shows as '!', and a '(' that
// the finish found still open as '?'.
std::string postfix_of(const std::string &infix, operator_stack *ops)
{
    std::string out;
    auto emit = [&](int32_t op) { out += static_cast<char>(op); };
    stack_push<int32_t>(ops, bottom_mark);
    for (char c : infix) {
        if (c == '(')
            convert_open(ops);
        else if (c == ')') {
            if (!convert_close(ops, emit))
                out += '!';
        } else if (is_arithmetic_operator(c))
            convert_operator(ops, c, emit);
        else
            out += c;
    }
    if (!convert_finish(ops, emit))
        out += '?';
    return out;
}

TEST(Convert, InfixToPostfix)
{
    const struct {
        const char *infix, *postfix;
    } cases[] = {
        {"1+2*3", "123*+"},
        {"2*3+4", "23*4+"},
        {"2-3-4", "23-4-"},
        {"9/2*2", "92/2*"},
        {"1*2-3/4+5", "12*34/-5+"},
        {"(1+2)*3", "12+3*"},
        {"2+3*(4-1)/2", "2341-*2/+"},
        {"((2))*3", "23*"},
        {"(1+2)", "12+"},
        {"5", "5"},
        {"", ""},
        {"1+2)*3", "12+!3*"},
        {")", "!"},
    };
    for (const auto &c : cases) {
        operator_stack ops;
        stack_init(&ops);
        EXPECT_EQ(postfix_of(c.infix, &ops), c.postfix) << c.infix;
        // After the finish only the bottom mark is left.
        EXPECT_EQ(ops.count, 1) << c.infix;
        EXPECT_EQ(convert_look(&ops), bottom_mark) << c.infix;
        stack_release(&ops);
    }
}

// The finish emits what stands above an unclosed '(' and stops there: the
// '(' is never emitted, and what lies below it stays.
TEST(Convert, FinishStopsAtAnUnclosedOpen)
{
    const struct {
        const char *infix, *postfix;
        int32_t left;  // operators left on the stack, the bottom mark included
    } cases[] = {
        {"(1+2", "12+?", 2},
        {"((1", "1?", 3},
        {"1*(2+(3-1)", "1231-+?", 3},
        {"(1+2)*(3", "12+3?", 3},
    };
    for (const auto &c : cases) {
        operator_stack ops;
        stack_init(&ops);
        EXPECT_EQ(postfix_of(c.infix, &ops), c.postfix) << c.infix;
        EXPECT_EQ(ops.count, c.left) << c.infix;
        EXPECT_EQ(convert_look(&ops), '(') << c.infix;
        stack_release(&ops);
    }
}

TEST(Convert, UnmatchedCloseStopsAtTheBottomMark)
{
    operator_stack ops;
    stack_init(&ops);
    stack_push<int32_t>(&ops, bottom_mark);
    std::string out;
    auto emit = [&](int32_t op) { out += static_cast<char>(op); };
    convert_operator(&ops, '+', emit);
    convert_operator(&ops, '*', emit);
    EXPECT_FALSE(convert_close(&ops, emit));
    EXPECT_EQ(out, "*+");
    EXPECT_EQ(ops.count, 1);
    stack_release(&ops);
}

// What the conversion rules do with θ2 read over a stack of the bottom
// mark and θ1, in the textbook's terms: '>' when θ1 leaves the stack before
// θ2 is taken, '<' when θ2 goes on the stack over θ1, '=' when ')' takes
// its '(' away or the end mark meets the bottom mark, 0 when the rules
// stop with a fault; '?' for anything else, which no cell may be.
char relation_by_the_rules(int32_t top, int32_t read)
{
    operator_stack ops;
    stack_init(&ops);
    stack_push<int32_t>(&ops, bottom_mark);
    if (top != bottom_mark)
        stack_push(&ops, top);
    int before = ops.count;
    std::string emitted;
    auto emit = [&](int32_t op) { emitted += static_cast<char>(op); };
    bool fine = true;
    if (read == '(')
        convert_open(&ops);
    else if (read == ')')
        fine = convert_close(&ops, emit);
    else if (read == bottom_mark)
        fine = convert_finish(&ops, emit);
    else
        convert_operator(&ops, read, emit);
    int after = ops.count;
    int32_t now = convert_look(&ops);
    stack_release(&ops);
    if (!emitted.empty())
        return emitted[0] == top ? '>' : '?';
    if (after == before + 1 && now == read)
        return '<';
    if (!fine)
        return after == before ? 0 : '?';
    bool pair = (read == ')' && top == '(' && after == before - 1) ||
                (read == bottom_mark && top == bottom_mark && after == before);
    return pair ? '=' : '?';
}

// The relation that --precedence prints is the one the rules carry out:
// each cell of every row but ')' (which never stays on the stack), worked
// out by running them.
TEST(Convert, PrecedenceIsWhatTheRulesDo)
{
    for (char top : std::string("+-*/(#"))
        for (char read : std::string("+-*/()#"))
            EXPECT_EQ(operator_precedence(top, read), relation_by_the_rules(top, read))
                << "θ1 " << top << ", θ2 " << read;
}

template <typename T>
struct apply_case {
    std::vector<T> operands;
    char op;
    std::vector<T> left;  // the operand stack afterwards, bottom first
    apply_result result;
};

template <typename T>
std::vector<T> apply_to(std::vector<T> operands, int op, apply_result *result)
{
    link_stack<T> s;
    stack_init(&s);
    for (T v : operands)
        stack_push(&s, v);
    *result = apply_operator(&s, op);
    std::vector<T> left;
    for (T v; stack_pop(&s, &v);)
        left.insert(left.begin(), v);
    stack_release(&s);
    return left;
}

template <typename T>
void check_apply(const std::vector<apply_case<T>> &cases)
{
    for (const auto &c : cases) {
        apply_result r;
        EXPECT_EQ(apply_to(c.operands, c.op, &r), c.left) << c.op;
        EXPECT_EQ(r, c.result) << c.op;
    }
}

TEST(Apply, IntegerForm)
{
    constexpr int32_t min = std::numeric_limits<int32_t>::min();
    constexpr int32_t max = std::numeric_limits<int32_t>::max();
    check_apply<int32_t>({
        {{8, 3}, '/', {2}, apply_result::done},
        {{7, 9}, '-', {-2}, apply_result::done},
        {{-7, 2}, '/', {-3}, apply_result::done},
        {{4, 2, 3}, '*', {4, 6}, apply_result::done},
        {{max, 1}, '+', {min}, apply_result::done},
        {{min, 1}, '-', {max}, apply_result::done},
        {{65536, 65536}, '*', {0}, apply_result::done},
        {{min, -1}, '/', {min}, apply_result::done},
        {{min, -1}, '*', {min}, apply_result::done},
        {{1, 0}, '/', {}, apply_result::division_by_zero},
        {{7, 1, 0}, '/', {7}, apply_result::division_by_zero},
        // a refusal leaves the stack as it was
        {{5}, '+', {5}, apply_result::missing_operand},
        {{}, '/', {}, apply_result::missing_operand},
        {{1, 3}, '(', {1, 3}, apply_result::unknown_operator},
    });
}

TEST(Apply, RealForm)
{
    check_apply<double>({
        {{10, 4}, '/', {2.5}, apply_result::done},
        {{-1.5, 2}, '*', {-3}, apply_result::done},
        {{1, 0}, '/', {INFINITY}, apply_result::done},
        {{-1, 0}, '/', {-INFINITY}, apply_result::done},
        {{5}, '+', {5}, apply_result::missing_operand},
        {{5}, '*', {5}, apply_result::missing_operand},
        {{}, '+', {}, apply_result::missing_operand},
        {{1, 3}, '(', {1, 3}, apply_result::unknown_operator},
    });
    apply_result r;
    std::vector<double> nan = apply_to<double>({0, 0}, '/', &r);
    ASSERT_EQ(nan.size(), 1u);
    EXPECT_TRUE(std::isnan(nan[0]));
}

}  // namespace
