// The kind of fault told from what the calculator wanted and the character
// at the place, in both encodings, and a sentence for every kind.
#include "faults.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr auto basic = calculator_kind::basic;
constexpr auto advanced = calculator_kind::advanced;
constexpr auto operand = fault_want::operand;
constexpr auto after_number = fault_want::operator_after_number;
constexpr auto after_close = fault_want::operator_after_close;

struct classified {
    calculator_kind calculator;
    expression_end how;
    fault_want want;
    const char *symbol;  // UTF-8
    fault_kind kind;
    char half_width;
};

const classified cases[] = {
    {basic, expression_end::wrong_symbol, after_number, "2", fault_kind::second_digit, 0},
    {basic, expression_end::wrong_symbol, after_close, "2", fault_kind::missing_operator, 0},
    {advanced, expression_end::wrong_symbol, after_number, "2", fault_kind::missing_operator, 0},
    {basic, expression_end::wrong_symbol, after_number, "(", fault_kind::missing_operator, 0},
    {basic, expression_end::wrong_symbol, operand, "（", fault_kind::full_width, '('},
    {advanced, expression_end::wrong_symbol, after_number, "）", fault_kind::full_width, ')'},
    {basic, expression_end::wrong_symbol, after_number, "×", fault_kind::full_width, '*'},
    {advanced, expression_end::wrong_symbol, after_number, "÷", fault_kind::full_width, '/'},
    {basic, expression_end::wrong_symbol, operand, "７", fault_kind::full_width, '7'},
    {advanced, expression_end::wrong_symbol, after_number, "＝", fault_kind::full_width, '='},
    {basic, expression_end::wrong_symbol, after_number, "＝", fault_kind::wrong_end_mark, '='},
    {advanced, expression_end::wrong_symbol, after_number, "＃", fault_kind::wrong_end_mark, '#'},
    {basic, expression_end::wrong_symbol, after_number, "．", fault_kind::unknown_symbol, 0},
    {basic, expression_end::wrong_symbol, after_number, "=", fault_kind::wrong_end_mark, 0},
    {advanced, expression_end::wrong_symbol, operand, "#", fault_kind::wrong_end_mark, 0},
    {basic, expression_end::wrong_symbol, operand, "*", fault_kind::operator_for_operand, 0},
    {basic, expression_end::wrong_symbol, operand, ")", fault_kind::missing_operand, 0},
    {advanced, expression_end::incomplete, operand, "=", fault_kind::missing_operand, 0},
    {basic, expression_end::incomplete, operand, "#", fault_kind::missing_operand, 0},
    {basic, expression_end::unmatched_close, after_number, ")", fault_kind::unmatched_close, 0},
    {advanced, expression_end::unclosed_open, after_number, "(", fault_kind::unclosed_open, 0},
    {basic, expression_end::incomplete, operand, "", fault_kind::end_of_input, 0},
    {advanced, expression_end::wrong_symbol, after_number, "x", fault_kind::unknown_symbol, 0},
    {basic, expression_end::wrong_symbol, operand, "中", fault_kind::unknown_symbol, 0},
};

TEST(Faults, EachIsToldByWhatWasWantedAndTheCharacterInEitherEncoding)
{
    text_set utf8, gbk;
    texts_load(&utf8, text_encoding::utf8);
    texts_load(&gbk, text_encoding::gbk);
    for (const classified &c : cases) {
        fault_found fault{c.how, 0, c.want, false, false};
        for (const text_set *texts : {&utf8, &gbk}) {
            std::string symbol = encode_text(c.symbol, texts->encoding);
            SCOPED_TRACE(c.symbol);
            fault_case got = fault_classify(c.calculator, fault, symbol, texts->encoding);
            EXPECT_EQ(got.kind, c.kind);
            EXPECT_EQ(got.half_width, c.half_width);
            EXPECT_FALSE(fault_why(c.calculator, got, symbol, texts).empty());
        }
    }
}

TEST(Faults, TheSentenceNamesTheFix)
{
    text_set texts;
    texts_load(&texts, text_encoding::utf8);
    EXPECT_EQ(fault_why(basic, {fault_kind::full_width, '('}, "（", &texts),
              "“（”是全角字符，请改用半角的 (（切换到英文输入再输入）。");
    EXPECT_EQ(fault_why(advanced, {fault_kind::wrong_end_mark, 0}, "#", &texts),
              "本计算器的算术式以 = 结尾，请把“#”换成 =。");
    EXPECT_EQ(fault_why(basic, {fault_kind::unknown_symbol, 0}, "\x01", &texts),
              "本计算器不认识“\\x01”：只能用一位数字（0 至 9）、+ - * /、括号和结尾的 #。");
    fault_case bad = fault_classify(advanced, {expression_end::wrong_symbol, 0, operand, false, true},
                                    "1e+", text_encoding::utf8);
    EXPECT_EQ(fault_why(advanced, bad, "1e+", &texts),
              "“1e+”不是一个数的写法（数如 12、-3.5、2.5e3）。");
}

}  // namespace
