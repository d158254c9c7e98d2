// The kind of fault told from what the calculator wanted and the character
// at the place, in both encodings, and a sentence for every kind.
#include "diagnostics.h"
#include "faults.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr auto basic = calculator_kind::basic;
constexpr auto advanced = calculator_kind::advanced;
constexpr auto operand = fault_want::operand;
// What stood before the place matters as well as the symbol there: for the basic calculator a "2"
// wanted after a number is second_digit, but after a closing bracket it is missing_operator.
constexpr auto after_number = fault_want::operator_after_number;
constexpr auto after_close = fault_want::operator_after_close;
constexpr auto after_letter = fault_want::operator_after_letter;

// One row of the classification table. The first three fields, the symbol and letters go into
// fault_classify; kind and half_width are what must come back, and letters must come back
// unchanged.
struct classified {
    calculator_kind calculator;
    expression_end how;
    fault_want want;
    // Re-encoded for each text set before use. An empty string stands for no character at the
    // place, which with an incomplete expression gives end_of_input.
    const char *symbol;  // UTF-8
    fault_kind kind;
    // The ASCII character that would do instead of the symbol, or 0 when the row expects none. A
    // full-width "＝" gives '=', while an ASCII "=" at the basic calculator is also wrong_end_mark
    // but gives 0.
    char half_width;
    // Must stay last with its default, since the rows that leave it out rely on getting false.
    bool letters = false;  // the basic calculator with --letters
};

// Many rows differ from a neighbour in one input, so that each input is seen to matter. "。" after
// a number is punctuation for '.' at the advanced calculator but unknown_symbol at the basic one,
// and "＝" is merely full_width at the advanced calculator but wrong_end_mark at the basic one.
const classified cases[] = {
    {basic, expression_end::wrong_symbol, after_number, "2", fault_kind::second_digit, 0},
    {basic, expression_end::wrong_symbol, after_close, "2", fault_kind::missing_operator, 0},
    {advanced, expression_end::wrong_symbol, after_number, "2", fault_kind::missing_operator, 0},
    {basic, expression_end::wrong_symbol, after_number, "(", fault_kind::missing_operator, 0},
    {basic, expression_end::wrong_symbol, operand, "（", fault_kind::full_width, '('},
    {advanced, expression_end::wrong_symbol, after_number, "）", fault_kind::full_width, ')'},
    {basic, expression_end::wrong_symbol, after_number, "×", fault_kind::times_sign, '*'},
    {advanced, expression_end::wrong_symbol, after_number, "÷", fault_kind::division_sign, '/'},
    {advanced, expression_end::wrong_symbol, after_number, "。", fault_kind::punctuation, '.'},
    {basic, expression_end::wrong_symbol, after_number, "。", fault_kind::unknown_symbol, 0},
    {basic, expression_end::wrong_symbol, after_number, "—", fault_kind::punctuation, '-'},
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
    // an ASCII letter, which the basic calculator takes with --letters
    {basic, expression_end::wrong_symbol, operand, "a", fault_kind::letter, 0},
    {basic, expression_end::wrong_symbol, after_number, "Z", fault_kind::letter, 0},
    {basic, expression_end::wrong_symbol, operand, "ａ", fault_kind::unknown_symbol, 0},
    {advanced, expression_end::wrong_symbol, operand, "a", fault_kind::unknown_symbol, 0},
    // with --letters a letter is an operand: where an operator must come
    // one is missing, and a digit after a letter is no second digit
    {basic, expression_end::wrong_symbol, after_letter, "b", fault_kind::missing_operator, 0, true},
    {basic, expression_end::wrong_symbol, after_number, "b", fault_kind::missing_operator, 0, true},
    {basic, expression_end::wrong_symbol, after_close, "b", fault_kind::missing_operator, 0, true},
    {basic, expression_end::wrong_symbol, after_letter, "2", fault_kind::missing_operator, 0, true},
    {basic, expression_end::wrong_symbol, after_number, "2", fault_kind::second_digit, 0, true},
    {basic, expression_end::wrong_symbol, operand, "?", fault_kind::unknown_symbol, 0, true},
};

// Each row runs once per encoding with the same expected kind, so a classification that compared
// raw UTF-8 bytes would fail the GBK half.
TEST(Faults, EachIsToldByWhatWasWantedAndTheCharacterInEitherEncoding)
{
    text_set utf8, gbk;
    texts_load(&utf8, text_encoding::utf8);
    texts_load(&gbk, text_encoding::gbk);
    for (const classified &c : cases) {
        fault_found fault{c.how, 0, c.want, false, false, c.letters};
        for (const text_set *texts : {&utf8, &gbk}) {
            // The bytes must be in the encoding passed to fault_classify and in that of the texts
            // given to fault_why: "（" is three bytes in UTF-8 and two in GBK.
            std::string symbol = encode_text(c.symbol, texts->encoding);
            SCOPED_TRACE(c.symbol);
            fault_case got = fault_classify(c.calculator, fault, symbol, texts->encoding);
            EXPECT_EQ(got.kind, c.kind);
            EXPECT_EQ(got.half_width, c.half_width);
            EXPECT_EQ(got.letters, c.letters);
            // Only asks that a sentence exists for this kind, calculator and encoding; exact
            // wording is compared in the next test, for a few cases in UTF-8.
            EXPECT_FALSE(fault_why(c.calculator, got, symbol, texts).empty());
        }
    }
}

// These compare whole sentences, so a change to the wording in the texts has to be made here too.
TEST(Faults, TheSentenceNamesTheFix)
{
    text_set texts;
    texts_load(&texts, text_encoding::utf8);
    EXPECT_EQ(fault_why(basic, {fault_kind::full_width, '('}, "（", &texts),
              "“（”是全角字符，请改用半角的 (（切换到英文输入再输入）。");
    // half_width is 0 here, yet the sentence still names "=": the end mark comes from the
    // calculator, not from the fault.
    EXPECT_EQ(fault_why(advanced, {fault_kind::wrong_end_mark, 0}, "#", &texts),
              "本计算器的算术式以 = 结尾，请把“#”换成 =。");
    // The control byte has to appear as the four visible characters \x01, not as itself.
    EXPECT_EQ(fault_why(basic, {fault_kind::unknown_symbol, 0}, "\x01", &texts),
              "本计算器不认识“\\x01”：只能用数字 0 至 9、+ - * /、括号和结尾的 #。");
    // a letter refused is unknown as any other symbol (the console adds
    // that --letters takes it); with --letters the sentences name letters
    EXPECT_EQ(fault_why(basic, {fault_kind::letter, 0}, "a", &texts),
              "本计算器不认识“a”：只能用数字 0 至 9、+ - * /、括号和结尾的 #。");
    EXPECT_EQ(fault_why(basic, {fault_kind::unknown_symbol, 0, true}, "?", &texts),
              "本计算器不认识“?”：只能用数字 0 至 9、字母、+ - * /、括号和结尾的 #。");
    EXPECT_EQ(fault_why(basic, {fault_kind::missing_operand, 0, true}, "#", &texts),
              "“#”前面缺少运算数：这里应是一位数字（0 至 9）、一个字母或 (。");
    // Here the symbol is the whole failed number, not one character, and the fifth field is true,
    // unlike in the table above. The kind is taken from fault_classify, so this checks both steps
    // together.
    fault_case bad = fault_classify(advanced, {expression_end::wrong_symbol, 0, operand, false, true},
                                    "1e+", text_encoding::utf8);
    EXPECT_EQ(fault_why(advanced, bad, "1e+", &texts),
              "“1e+”不是一个数的写法（数如 12、-3.5、2.5e3）。");
}

// The place in an expression's text: the line and the column in
// characters, and the mark in display columns, where a wide character
// before the place takes two.
struct located {
    const char *text;  // UTF-8
    // Input that follows text. It completes the shown line up to its newline: "2+中a" with "=\n3"
    // pending is shown as "2+中a=".
    const char *pending;
    size_t at;         // in characters
    // When true the symbol is the run "1e+" from the place on; otherwise it is a single character.
    bool bad_number;
    // Both count from 1, unlike mark_column, which counts from 0.
    uint64_t line, column;
    const char *line_text;
    int mark_column;
    const char *symbol;
};

const located places[] = {
    {"12", "+3#", 1, false, 1, 2, "12+3#", 1, "2"},
    {"（1+2）", "", 0, false, 1, 1, "（1+2）", 0, "（"},
    {"（1+2）", "", 4, false, 1, 5, "（1+2）", 5, "）"},
    {"中文x", "", 2, false, 1, 3, "中文x", 4, "x"},
    {"(1\n+\t2\n", "", 0, false, 1, 1, "(1", 0, "("},
    {"1+\n2+中a", "=\n3", 6, false, 2, 4, "2+中a=", 4, "a"},
    {"1+\n", "", 3, false, 1, 3, "1+", 2, ""},   // the input ended on an empty line
    {"1+", "", 2, false, 1, 3, "1+", 2, ""},
    {"1e+ =", "", 0, true, 1, 1, "1e+ =", 0, "1e+"},
};

TEST(Faults, ThePlaceIsCountedInCharactersAndMarkedInDisplayColumns)
{
    for (const located &p : places) {
        for (text_encoding encoding : {text_encoding::utf8, text_encoding::gbk}) {
            SCOPED_TRACE(p.text);
            std::string text = encode_text(p.text, encoding);
            // fault_locate takes a byte offset, which depends on the encoding, so the character
            // count is walked into bytes: two characters into "中文x" is 6 in UTF-8 and 4 in GBK. A
            // row's at must not exceed the characters in its text.
            size_t at = 0;
            for (size_t n = 0; n < p.at; n++)
                at += text_char_at(std::string_view(text).substr(at), encoding).size;
            fault_place got = fault_locate(text, encode_text(p.pending, encoding), at,
                                           p.bad_number, encoding);
            EXPECT_EQ(got.line, p.line);
            EXPECT_EQ(got.column, p.column);
            // The line comes back in the input's own encoding, so the expected text is encoded as
            // well.
            EXPECT_EQ(got.line_text, encode_text(p.line_text, encoding));
            EXPECT_EQ(got.mark_column, p.mark_column);
            EXPECT_EQ(got.symbol, encode_text(p.symbol, encoding));
        }
    }
}

TEST(Faults, BytesThatMakeNoCharacterAreShownByTheirEscapesOnTheLine)
{
    // "1", a cut character, "+", then the fault at "x"
    fault_place got = fault_locate("1\xE4\xB8+x", "=", 4, false, text_encoding::utf8);
    // The two stray bytes count as one character: "1", the run, "+", then "x" as the fourth.
    EXPECT_EQ(got.column, 4u);
    EXPECT_EQ(got.line_text, "1\\xE4\\xB8+x=");
    // The mark follows the line as shown, where each stray byte takes four columns: 1 + 8 + 1 =
    // 10.
    EXPECT_EQ(got.mark_column, 10);
    EXPECT_EQ(got.symbol, "x");
}

}  // namespace
