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

// Where each symbol stood: its text at its place in the input, checked
// against the expression's text as the reader kept it, whole or a byte at
// a time through many fills. The actions on one symbol are told with its
// place, and it is seen once.
struct places {
    reader *in;
    uint64_t start;
    std::string seen;
    uint64_t last;  // the place last seen, plus one; 0 for none
};

void listen(places *p, const expression_started &event)
{
    p->start = event.at;
    EXPECT_EQ(event.at, reader_offset(p->in));
    reader_keep(p->in);
}

template <typename T>
void listen(places *p, const action_taken<T> &event)
{
    if (event.ops == nullptr || event.at + 1 == p->last)
        return;  // the evaluation's places are in the postfix form
    p->last = event.at + 1;
    std::string_view kept = reader_kept(p->in);
    ASSERT_GE(event.at, p->start);
    ASSERT_LE(event.at - p->start + event.read.size(), kept.size());
    std::string_view read = event.read.empty() ? kept.substr(event.at - p->start, 1) : event.read;
    EXPECT_EQ(kept.substr(event.at - p->start, read.size()), read);
    p->seen += std::to_string(event.at) + ":" + std::string(read) + " ";
}

struct byte_at_a_time {
    std::string_view rest;
};

ptrdiff_t read_one(void *context, void *buffer, size_t size)
{
    auto *source = static_cast<byte_at_a_time *>(context);
    if (source->rest.empty() || size == 0)
        return 0;
    *static_cast<char *>(buffer) = source->rest[0];
    source->rest.remove_prefix(1);
    return 1;
}

TEST(Events, EachSymbolIsToldWithItsPlaceInTheInput)
{
    struct {
        bool basic;
        const char *input;
        const char *seen;
    } cases[] = {
        {false, " 1.5 +\n( -2 )= x\n3=\n",
         "1:1.5 5:+ 7:( 9:-2 12:) 13:= 17:3 18:= "},
        {false, "2*in=\n", "0:2 1:* 2:in= "},  // a failed number: where it began
        {true, " 1 +\n2#", "1:1 3:+ 5:2 6:# "},
        {true, "1+(2", "0:1 1:+ 2:( 3:2 4: "},
    };
    for (const auto &c : cases) {
        for (bool whole : {true, false}) {
            SCOPED_TRACE(std::string(c.input) + (whole ? " whole" : " a byte at a time"));
            auto in = std::make_unique<reader>();
            byte_at_a_time source{c.input};
            if (whole)
                reader_init_memory(in.get(), reinterpret_cast<const unsigned char *>(c.input),
                                   std::strlen(c.input));
            else
                reader_init_source(in.get(), {read_one, &source}, -1);
            places p{in.get(), 0, {}, 0};
            if (c.basic)
                basic_calculate(in.get(), &p);
            else
                advanced_calculate(in.get(), &p);
            EXPECT_EQ(p.seen, c.seen);
        }
    }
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
        {"2*(3-1)/(1+1)-(4+5)*6#", [](reader *in, trace *t) { return basic_calculate(in, t); }},
        {"a*(b-1)/(1+c)#", [](reader *in, trace *t) { return basic_calculate<true>(in, t); }},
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
