// A listener of its own, as a new front end would have: it hears what the
// calculators do without their knowing it, and an echo-free run writes
// nothing.
#include "advanced_calculator.h"
#include "allocations.h"
#include "basic_calculator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>
#include <string_view>

namespace {

// The events as a line of text: numbers and symbols as read, the
// operations with their values, and how the expression ended.
struct trace {
    std::string text;
};

void put(trace *t, std::initializer_list<std::string_view> parts)
{
    for (std::string_view part : parts)
        t->text += part;
}

std::string number(double value)
{
    return std::to_string(static_cast<int>(value));
}

void listen(trace *t, const number_read<double> &event)
{
    put(t, {"n", number(event.value), " "});
}

void listen(trace *t, const number_read<int32_t> &event)
{
    put(t, {"n", std::string_view(&event.symbol, 1), " "});
}

template <typename T>
void listen(trace *t, const operator_applied<T> &event)
{
    char op = static_cast<char>(event.op);
    put(t, {number(event.seen.a), std::string_view(&op, 1), number(event.seen.b), " "});
}

void listen(trace *t, const operator_emitted &event)
{
    char op = static_cast<char>(event.op);
    put(t, {"e", std::string_view(&op, 1), " "});
}

void listen(trace *t, const conversion_ended &event)
{
    put(t, {event.how == expression_end::result ? "| " : "fault "});
}

template <typename T>
void listen(trace *t, const expression_ended<T> &event)
{
    if (event.how == expression_end::result)
        put(t, {"=", number(event.result), ";"});
    else
        put(t, {"end", number(static_cast<int>(event.how)), ";"});
}

std::unique_ptr<reader> reading(const char *input)
{
    auto in = std::make_unique<reader>();
    reader_init_memory(in.get(), reinterpret_cast<const unsigned char *>(input),
                       std::strlen(input));
    return in;
}

TEST(Events, AdvancedCalculatorTellsEachOperatorAsItIsApplied)
{
    trace t;
    auto in = reading("6+(4-2)*3+9/3=\n1+)=\n");
    EXPECT_EQ(advanced_calculate(in.get(), &t), run_end::clean);
    EXPECT_EQ(t.text, "n6 n4 n2 e- 4-2 n3 e* 2*3 e+ 6+6 n9 n3 e/ 9/3 e+ 12+3 =15;"
                      "n1 end2;");
}

TEST(Events, BasicCalculatorConvertsThenEvaluates)
{
    trace t;
    auto in = reading("2*(3-1)#");
    EXPECT_EQ(basic_calculate(in.get(), &t), run_end::clean);
    EXPECT_EQ(t.text, "n2 n3 n1 e- e* | 3-1 2*2 =4;");

    trace fault;
    in = reading("2*(3-1#");
    EXPECT_EQ(basic_calculate(in.get(), &fault), run_end::unanswered);
    EXPECT_EQ(fault.text, "n2 n3 n1 e- fault ");
}

// Memory that runs out at any allocation of a run, the listener's own
// too, passes through the calculator as std::bad_alloc, and leaves no
// block behind: each allocation is made to fail in turn.
TEST(Events, MemoryThatRunsOutPassesThroughAndLeavesNothingBehind)
{
    struct run_case {
        const char *input;
        run_end (*calculate)(reader *, trace *);
    };
    const run_case cases[] = {
        {"2*(3-1)/(1+1)-(4+5)*6#", basic_calculate<trace>},
        {"6+(4-2)*3+9/3=\n1.5*(2-1e1)/((7))=\n1+)=\n2*(3", advanced_calculate<trace>},
    };
    for (const run_case &c : cases) {
        for (long n = 0;; n++) {
            auto in = reading(c.input);
            long before = allocations_in_use();
            bool threw = false;
            {
                trace t;
                allocations_fail_at(n);
                try {
                    c.calculate(in.get(), &t);
                } catch (const std::bad_alloc &) {
                    threw = true;
                }
            }
            bool run_took_fewer = allocations_failure_pending();
            allocations_fail_at(-1);
            EXPECT_EQ(allocations_in_use(), before) << c.input << " " << n;
            if (run_took_fewer) {
                EXPECT_FALSE(threw) << c.input;
                EXPECT_GT(n, 5) << c.input;  // the stacks and the trace took some
                break;
            }
            EXPECT_TRUE(threw) << c.input << " " << n;
        }
    }
}

}  // namespace
