#include "advanced_calculator.h"
#include "basic_calculator.h"
#include "faults.h"
#include "step_page.h"
#include "step_record.h"
#include "step_replay.h"
#include "step_text.h"
#include "step_words.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <type_traits>
#include <string>
#include <utility>
#include <vector>

namespace {

using cells = std::vector<std::string>;

void keep(void *records, step_record *record)
{
    static_cast<std::vector<step_record> *>(records)->push_back(std::move(*record));
}

// The calculator's run on `input` with the tables of `method` (its own by
// default) replayed from what it reads.
template <typename Number>
void run_replayed(reader *in, step_recorder *steps, step_pass method)
{
    step_replay<Number> replay;
    step_replay_start(&replay, steps, method);
    stack_releaser<int32_t> release_ops{&replay.ops};
    stack_releaser<Number> release_operands{&replay.operands};
    if constexpr (std::is_integral_v<Number>)
        basic_calculate(in, &replay);
    else
        advanced_calculate(in, &replay);
}

// The records of a run of either calculator on `input`, by its own method
// or by `method`; the basic one with letters as operands where `letters`.
std::vector<step_record> record(bool basic, std::string_view input,
                                std::optional<step_pass> method = {}, bool letters = false)
{
    std::vector<step_record> records;
    auto in = std::make_unique<reader>();
    reader_init_memory(in.get(), reinterpret_cast<const unsigned char *>(input.data()),
                       input.size());
    step_sink sink{keep, &records};
    step_recorder steps;
    step_pass own = basic ? step_pass::conversion : step_pass::one_pass;
    step_recorder_start(&steps, method.value_or(own), basic, in.get(), &sink);
    if (method.value_or(own) != own && basic)
        run_replayed<int32_t>(in.get(), &steps, *method);
    else if (method.value_or(own) != own)
        run_replayed<double>(in.get(), &steps, *method);
    else if (basic && letters)
        basic_calculate<true>(in.get(), &steps);
    else if (basic)
        basic_calculate(in.get(), &steps);
    else
        advanced_calculate(in.get(), &steps);
    return records;
}

// The table of a record as rows of cells, the headings first.
std::vector<cells> rows_of(const step_record &r, text_encoding encoding = text_encoding::utf8)
{
    text_set texts;
    texts_load(&texts, encoding);
    texts_load_steps(&texts);
    std::vector<cells> rows{step_headings(&r, &texts)};
    step_cell postfix = step_postfix_list(&r);
    for (const step_row &row : r.rows) {
        rows.emplace_back();
        for (const step_cell &cell : step_cells(&r, &row, &postfix, &texts))
            rows.back().push_back(step_cell_text(&cell, &texts));
    }
    return rows;
}

// The textbook's table of 3*(7-2): a row for each action, the stacks
// before it, and what is still to be read; the advanced calculator's own,
// and the basic calculator's replayed, with its end mark.
TEST(Steps, TheTextbooksRowsInOnePass)
{
    for (auto [basic, mark] : {std::pair{false, "="}, std::pair{true, "#"}}) {
        SCOPED_TRACE(mark);
        auto input = [mark](std::string rest) { return rest + mark; };
        std::vector<step_record> records =
            record(basic, input("3*(7-2)") + "\n", step_pass::one_pass);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(rows_of(records[0]),
                  (std::vector<cells>{
                      {"步骤", "运算符栈 OPTR", "运算数栈 OPND", "输入字符", "主要操作"},
                      {"1", "#", "", input("3*(7-2)"), "3 入运算数栈"},
                      {"2", "#", "3", input("*(7-2)"), "* 入运算符栈"},
                      {"3", "# *", "3", input("(7-2)"), "( 入运算符栈"},
                      {"4", "# * (", "3", input("7-2)"), "7 入运算数栈"},
                      {"5", "# * (", "3 7", input("-2)"), "- 入运算符栈"},
                      {"6", "# * ( -", "3 7", input("2)"), "2 入运算数栈"},
                      {"7", "# * ( -", "3 7 2", input(")"), "- 出栈，运算 7-2=5"},
                      {"8", "# * (", "3 5", input(")"), "( 出栈，消去一对括号"},
                      {"9", "# *", "3 5", input(""), "* 出栈，运算 3*5=15"},
                      {"10", "#", "15", input(""), "返回结果 15"},
                  }));
        // each row that compares two symbols: the one on the stack, the one
        // read, and how they stand
        std::vector<std::string> compared;
        for (const step_row &row : records[0].rows)
            compared.push_back(row.compared.on_stack == 0
                                   ? ""
                                   : std::string{static_cast<char>(row.compared.on_stack),
                                                 static_cast<char>(row.compared.read),
                                                 row.compared.relation});
        EXPECT_EQ(compared, (std::vector<std::string>{"", "#*<", "*(<", "", "(-<", "", "-)>",
                                                      "()=", "*#>", "##="}));
        // and so to the page, for its table of the relation
        text_set texts;
        texts_load(&texts, text_encoding::utf8);
        texts_load_steps(&texts);
        std::string page = step_page_data(&records[0], &texts);
        EXPECT_NE(page.find(R"x("compared":["-",")",">"])x"), std::string::npos) << page;
        EXPECT_NE(page.find(R"("kind":"operand_pushed","cells":["1")"), std::string::npos);
    }
    std::vector<step_record> records = record(false, "3*(7-2)=\n");
    // typed, not text: the kinds, the operands and the places
    const step_record &r = records[0];
    EXPECT_EQ(r.text, "3*(7-2)=");
    EXPECT_EQ(r.rows[6].kind, action_kind::operator_applied);
    EXPECT_EQ(r.rows[6].a, 7);
    EXPECT_EQ(r.rows[6].result, 5);
    EXPECT_EQ(r.rows[7].kind, action_kind::parentheses_removed);
    EXPECT_EQ(r.rows[9].kind, action_kind::result_returned);
    EXPECT_EQ(r.rows[9].at, 7u);
    // a number's text is its place and its bytes
    std::vector<step_record> numbers = record(false, "1.25e1*2=\n");
    EXPECT_EQ(numbers[0].rows[0].bytes_read, 6u);
    EXPECT_EQ(numbers[0].rows[2].at, 7u);
    EXPECT_EQ(r.end, expression_end::result);
    EXPECT_EQ(r.result, 15);
}

// The conversion to postfix form and its evaluation: the basic
// calculator's own, and the advanced calculator's replayed, its real
// numbers entries of the postfix form.
TEST(Steps, TheTextbooksRowsOfConversionAndEvaluation)
{
    for (auto [basic, mark] : {std::pair{true, "#"}, std::pair{false, "="}}) {
        SCOPED_TRACE(mark);
        auto input = [mark](std::string rest) { return rest + mark; };
        std::vector<step_record> records =
            record(basic, input("2*(3-1)") + "\n", step_pass::conversion);
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(rows_of(records[0]),
                  (std::vector<cells>{
                      {"步骤", "运算符栈 OPTR", "后缀式", "输入字符", "主要操作"},
                      {"1", "#", "", input("2*(3-1)"), "2 输出到后缀式"},
                      {"2", "#", "2", input("*(3-1)"), "* 入运算符栈"},
                      {"3", "# *", "2", input("(3-1)"), "( 入运算符栈"},
                      {"4", "# * (", "2", input("3-1)"), "3 输出到后缀式"},
                      {"5", "# * (", "2 3", input("-1)"), "- 入运算符栈"},
                      {"6", "# * ( -", "2 3", input("1)"), "1 输出到后缀式"},
                      {"7", "# * ( -", "2 3 1", input(")"), "- 出栈，输出到后缀式"},
                      {"8", "# * (", "2 3 1 -", input(")"), "( 出栈，消去一对括号"},
                      {"9", "# *", "2 3 1 -", input(""), "* 出栈，输出到后缀式"},
                      {"10", "#", "2 3 1 - *", input(""), input("") + " 遇栈底 #，转换完成"},
                  }));
        // the postfix form written as the conversion wrote it
        EXPECT_EQ(rows_of(records[1]),
                  (std::vector<cells>{
                      {"步骤", "运算数栈 OPND", "后缀式中未读部分", "主要操作"},
                      {"1", "", "2 3 1 - *", "2 入运算数栈"},
                      {"2", "2", "3 1 - *", "3 入运算数栈"},
                      {"3", "2 3", "1 - *", "1 入运算数栈"},
                      {"4", "2 3 1", "- *", "运算 3-1=2"},
                      {"5", "2 2", "*", "运算 2*2=4"},
                      {"6", "4", "", "返回结果 4"},
                  }));
    }
    // real numbers whole in the evaluation's input
    std::vector<step_record> reals = record(false, "0.5*-2.25e1=\n", step_pass::conversion);
    EXPECT_EQ(rows_of(reals[1])[2], (cells{"2", "0.5", "-22.5 *", "-22.5 入运算数栈"}));
    // 32-bit operands are shown as integers, however large
    std::vector<step_record> records = record(true, "9*9*9*9*9*9*9*9*9*9#");
    EXPECT_EQ(rows_of(records[1]).back()[3], "返回结果 -808182895");
}

// Either method on a malformed expression follows its own way to the
// fault: the one pass divides by zero before it meets a ')' out of place,
// which the conversion meets; on a '(' left open the one pass carries out
// what stands above it first.
TEST(Steps, EachMethodMeetsItsOwnFault)
{
    struct want {
        bool basic;
        const char *input;
        step_pass method;
        expression_end end;
        std::string last_words;
    } cases[] = {
        {true, "1/0+)#", step_pass::one_pass, expression_end::division_by_zero,
         "/ 出栈，运算 1/0：除数不能为零"},
        {true, "1/0+)#", step_pass::conversion, expression_end::wrong_symbol, ""},
        {true, "(1/0#", step_pass::one_pass, expression_end::division_by_zero,
         "/ 出栈，运算 1/0：除数不能为零"},
        {true, "(1+2#", step_pass::one_pass, expression_end::unmatched_parenthesis, ""},
        {false, "2*(3+4))=\n", step_pass::conversion, expression_end::unmatched_close, ""},
        {false, "(1+2=\n", step_pass::conversion, expression_end::unclosed_open, ""},
        {false, "1+x=\n", step_pass::conversion, expression_end::wrong_symbol, ""},
    };
    for (const want &c : cases) {
        SCOPED_TRACE(c.input);
        std::vector<step_record> records = record(c.basic, c.input, c.method);
        ASSERT_EQ(records.size(), 1u);
        const step_record &r = records[0];
        EXPECT_EQ(r.pass, c.method);
        EXPECT_EQ(r.end, c.end);
        std::vector<cells> rows = rows_of(r);
        if (!c.last_words.empty())
            EXPECT_EQ(rows.back().back(), c.last_words);
        else
            EXPECT_EQ(r.rows.back().kind, action_kind::fault);
    }
    // the ')' too many: what stood above the bottom left first, in the way
    // of each method
    std::vector<step_record> closed = record(true, "2*(3+4))#", step_pass::one_pass);
    EXPECT_EQ(rows_of(closed[0])[9][4], "* 出栈，运算 2*7=14");
    const step_row &fault = closed[0].rows.back();
    EXPECT_EQ(fault.compared.on_stack, '#');
    EXPECT_EQ(fault.compared.read, ')');
    EXPECT_EQ(fault.compared.relation, 0);
}

// A random expression that is well formed: operands (one digit for the
// basic calculator; else small reals, zeros among them, so that some divide
// by zero), the four operators and parentheses.
std::string random_expression(std::mt19937 *random, bool basic, int depth = 0)
{
    std::uniform_int_distribution<int> pick(0, 9);
    std::string text;
    int terms = 1 + pick(*random) % 4;
    for (int t = 0; t < terms; t++) {
        if (t > 0)
            text += "+-*/"[pick(*random) % 4];
        if (depth < 3 && pick(*random) < 3) {
            text += "(" + random_expression(random, basic, depth + 1) + ")";
        } else if (basic) {
            text += static_cast<char>('0' + pick(*random));
        } else {
            static const char *reals[] = {"0", "1", "2.5", "-3", "7", "0.1", "1e3", "4", "9", "0.0"};
            text += reals[pick(*random)];
        }
    }
    return text;
}

// On a well-formed expression the two methods end alike: with the same
// value, or both with a division by zero.
TEST(Steps, BothMethodsEndAlike)
{
    std::mt19937 random(40);
    for (bool basic : {true, false}) {
        step_pass own = basic ? step_pass::conversion : step_pass::one_pass;
        step_pass other = basic ? step_pass::one_pass : step_pass::conversion;
        for (int n = 0; n < 2000; n++) {
            std::string input = random_expression(&random, basic) + (basic ? "#" : "=\n");
            SCOPED_TRACE(input);
            std::vector<step_record> mine = record(basic, input, own);
            std::vector<step_record> theirs = record(basic, input, other);
            ASSERT_FALSE(mine.empty());
            ASSERT_FALSE(theirs.empty());
            const step_record &a = mine.back(), &b = theirs.back();
            ASSERT_EQ(a.end, b.end);
            if (a.end == expression_end::result) {
                ASSERT_TRUE(a.result == b.result || (a.result != a.result && b.result != b.result))
                    << a.result << " " << b.result;
            }
        }
    }
}

// An expression with letters has its conversion alone, its letters entries
// of the postfix form as data, which the page's data shows as the tables
// do; its ending says it is not evaluated.
TEST(Steps, LettersAreEntriesOfTheConversionAlone)
{
    std::vector<step_record> records = record(true, "a+2*(c-D)#", {}, true);
    ASSERT_EQ(records.size(), 1u);
    const step_record &r = records[0];
    EXPECT_EQ(r.pass, step_pass::conversion);
    EXPECT_TRUE(r.ended);
    EXPECT_EQ(r.end, expression_end::converted);
    ASSERT_EQ(r.postfix.size(), 7u);
    EXPECT_EQ(r.postfix[0].letter, 'a');
    EXPECT_EQ(r.postfix[1].letter, 0);
    EXPECT_EQ(r.postfix[1].value, 2);
    EXPECT_EQ(r.postfix[3].letter, 'D');
    EXPECT_EQ(r.postfix[4].op, '-');
    EXPECT_EQ(rows_of(r).back(), (cells{"13", "#", "a 2 c D - * +", "#", "# 遇栈底 #，转换完成"}));
    text_set texts;
    texts_load(&texts, text_encoding::utf8);
    texts_load_steps(&texts);
    EXPECT_EQ(step_ending(&r, &texts), "含字母，只转换，不求值");
    std::string page = step_page_data(&r, &texts);
    EXPECT_NE(page.find("\"postfix\":[\"a\",\"2\",\"c\",\"D\",\"-\",\"*\",\"+\"]"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("\"ending\":\"含字母，只转换，不求值\""), std::string::npos) << page;
    // digits alone are evaluated as ever
    EXPECT_EQ(record(true, "1+2#", {}, true).size(), 2u);
}

// A fault is the last row: where, in characters of the expression, and
// what stands there (why is the diagnostics' sentence, tested with them);
// the division by zero of the evaluation too.
TEST(Steps, AFaultIsTheLastRow)
{
    auto last = [](bool basic, std::string_view input, text_encoding encoding) {
        std::vector<step_record> records = record(basic, input);
        cells row = rows_of(records.back(), encoding).back();
        std::string &words = row.back();
        words = words.substr(0, words.find(encode_text("：", encoding)));
        return row;
    };
    const text_encoding utf8 = text_encoding::utf8, gbk = text_encoding::gbk;
    EXPECT_EQ(last(false, "2^3=", utf8), (cells{"2", "#", "2", "^", "第 2 个字符 ^"}));
    // a '(' left open: the place is the '('
    EXPECT_EQ(last(false, "(1+2=", utf8)[4], "第 1 个字符 (");
    EXPECT_EQ(last(false, "1 +", utf8)[4], "输入结束");
    // a character of two bytes counts once, in GBK as in UTF-8
    EXPECT_EQ(last(false, "\xe4\xb8\xad=", utf8)[4], "第 1 个字符 中");
    EXPECT_EQ(last(false, "1+\xe4\xb8\xad=", utf8)[4], "第 3 个字符 中");
    EXPECT_EQ(last(false, "1+\xd6\xd0=", gbk)[4], encode_text("第 3 个字符 ", gbk) + "\xd6\xd0");
    // the basic calculator stops at the fault: the input shown ends there
    EXPECT_EQ(last(true, "1++2#", utf8), (cells{"3", "# +", "1", "+", "第 3 个字符 +"}));
    EXPECT_EQ(last(true, "1/0#", utf8), (cells{"3", "1 0", "/", "1/0"}));
}

// Where the calculator says what it wanted at a fault, the row says why in
// the diagnostics' own sentence, at the place of the fault.
TEST(Steps, AFaultRowTakesTheDiagnosticsSentence)
{
    const char *input = "(2+a=";
    auto in = std::make_unique<reader>();
    reader_init_memory(in.get(), reinterpret_cast<const unsigned char *>(input),
                       std::strlen(input));
    std::vector<step_record> records;
    step_sink sink{keep, &records};
    step_recorder r;
    step_recorder_start(&r, step_pass::one_pass, false, in.get(), &sink);
    operator_stack ops;
    link_stack<double> operands;
    stack_init(&ops);
    stack_init(&operands);
    stack_releaser<int32_t> release_ops{&ops};
    stack_releaser<double> release_operands{&operands};
    listen(&r, expression_started{0});
    for (int i = 0; i < 4; i++)
        reader_get(in.get());
    listen(&r, action_taken<double>{action_kind::fault, 0, 3, &ops, &operands, 0, 0.0,
                                    expression_end::wrong_symbol, "a"});
    fault_found found{expression_end::wrong_symbol, 3, fault_want::operand, false, false};
    listen(&r, found);
    listen(&r, expression_ended<double>{expression_end::wrong_symbol, 0.0});
    ASSERT_EQ(records.size(), 1u);
    text_set texts;
    texts_load(&texts, text_encoding::utf8);
    texts_load_steps(&texts);
    fault_case why = fault_classify(calculator_kind::advanced, found, "a", text_encoding::utf8);
    EXPECT_EQ(step_words(&records[0], &records[0].rows.back(), &texts),
              "第 4 个字符 a：" + fault_why(calculator_kind::advanced, why, "a", &texts));
    EXPECT_EQ(why.kind, fault_kind::unknown_symbol);
}

// Past the limit the rows are counted, and the last one kept with its
// stacks; a cell of the input is cut, and line breaks are one mark.
TEST(Steps, LongInputsKeepTheFirstRowsAndTheLast)
{
    std::string input = "1";
    for (int i = 0; i < 600; i++)
        input += "+1";
    std::vector<step_record> records = record(false, input + "=\n");
    const step_record &r = records[0];
    ASSERT_EQ(r.rows.size(), step_rows_max + 1);
    // 1, then '+' pushed, 1 and the '+' before applied for each "+1"
    EXPECT_EQ(r.left_out, 1u + 3 * 600 - step_rows_max);
    EXPECT_EQ(rows_of(r)[1000], (cells{"1000", "# +", "333 1", "+1+1+1+1+1+1+1+1+1+1+1+1…",
                                       "+ 出栈，运算 333+1=334"}));
    EXPECT_EQ(rows_of(r).back(), (cells{"1802", "#", "601", "=", "返回结果 601"}));

    records = record(true, std::string(5000, '(') + "1" + std::string(5000, ')') + "#");
    ASSERT_EQ(records.size(), 2u);
    const step_row &end = records[0].rows.back();
    EXPECT_EQ(end.kind, action_kind::end_met);
    EXPECT_EQ(end.ops.entries, std::vector<int32_t>{'#'});
    EXPECT_EQ(records[1].rows.back().operands.entries, std::vector<double>{1});

    // the deepest stacks keep their top entries
    records = record(true, std::string(5000, '(') + "1#");
    const step_row &fault = records[0].rows.back();
    EXPECT_EQ(fault.kind, action_kind::fault);
    EXPECT_EQ(fault.ops.entries.size(), step_stack_max);
    EXPECT_EQ(fault.ops.below, 5001 - step_stack_max);

    // a number longer than the input cell: the page's rest after it is
    // empty, not a piece of the cell's ellipsis
    records = record(false, std::string(25, '9') + "+1=\n");
    text_set texts;
    texts_load(&texts, text_encoding::utf8);
    texts_load_steps(&texts);
    step_input_shown shown = step_input_of(&records[0], &records[0].rows[0], &texts);
    EXPECT_EQ(shown.current, std::string(25, '9'));
    EXPECT_EQ(shown.ahead, std::string(24, '9'));
    EXPECT_EQ(shown.rest, "");
    shown = step_input_of(&records[0], &records[0].rows[1], &texts);
    EXPECT_EQ(shown.current, "+");
    EXPECT_EQ(shown.rest, "1=");

    records = record(false, "1 +\r\n2\n*\n3=\n");
    EXPECT_EQ(rows_of(records[0])[1][3], "1 +⏎2⏎*⏎3=");
    EXPECT_EQ(rows_of(records[0], text_encoding::gbk)[1][3], "1 +\xa8\x4c" "2\xa8\x4c*\xa8\x4c" "3=");
}

// A table as the console writes it.
std::string written(const step_table *table, text_encoding encoding, step_format format,
                    int width)
{
    auto out = std::make_unique<writer>();
    std::string output;
    writer_init_memory(out.get(), &output);
    text_set texts;
    texts_load(&texts, encoding);
    texts_load_steps(&texts);
    step_table_write(out.get(), table, &texts, format, width);
    writer_flush(out.get());
    return output;
}

step_cell text(std::string text)
{
    return step_text_cell(std::move(text));
}

step_cell list(std::vector<std::string> entries, bool cut = false)
{
    step_cell cell{true, cut, {}, {}};
    for (const std::string &entry : entries)
        step_cell_add(&cell, entry, true);
    return cell;
}

// An operation as step_words makes it: a line may end after the operator
// and '='.
void add_operation(step_cell *cell, std::string a, char op, std::string b, std::string result)
{
    step_cell_add(cell, a, true);
    step_cell_add(cell, std::string(1, op), true, step_break::after_operator);
    step_cell_add(cell, b, true);
    step_cell_add(cell, "=", true, step_break::after);
    step_cell_add(cell, result, true);
}

step_table table_of(std::string title, cells headings, std::vector<column_kind> kinds)
{
    step_table table;
    table.title = std::move(title);
    table.headings = std::move(headings);
    table.kinds = std::move(kinds);
    table.note_before = 0;
    return table;
}

// Operations break between entries, then after '=' or an operator, never
// inside a number; a stack keeps its top; the step number stands once.
TEST(Steps, TextWrapsToTheWidth)
{
    using k = column_kind;
    step_table table = table_of("", {"n", "x", "ops", "stack"},
                                {k::fixed, k::fixed, k::wrapped, k::tail});
    step_cell operations{false, false, {}, {}}, infinities{false, false, {}, {}};
    add_operation(&operations, "1e+300", '*', "2", "2e+300");
    step_cell_add(&operations, " ", false);
    add_operation(&operations, "12", '/', "4", "3");
    add_operation(&infinities, "-inf", '-', "inf", "-inf");
    table.rows = {{text("1"), text("-2.5e+300"), operations,
                   list({"1", "2", "3", "4", "5", "6", "7", "8", "9"})},
                  {text("2"), text("="), infinities, list({"10", "11"})}};
    table.note_before = 2;
    table.ending = "end of the steps";
    EXPECT_EQ(written(&table, text_encoding::utf8, step_format::text, 79),
              "n  x          ops                     stack\n"
              "1  -2.5e+300  1e+300*2=2e+300 12/4=3  1 2 3 4 5 6 7 8 9\n"
              "2  =          -inf-inf=-inf           10 11\n"
              "   end of the steps\n");
    EXPECT_EQ(written(&table, text_encoding::utf8, step_format::text, 30),
              "n  x          ops      stack\n"
              "1  -2.5e+300  1e+300*  … 7 8 9\n"
              "              2=\n"
              "              2e+300\n"
              "              12/4=3\n"
              "2  =          -inf-    10 11\n"
              "              inf=\n"
              "              -inf\n"
              "   end of the steps\n");
    // narrower than any entry: numbers break too, and so do the headings
    // and the notes
    EXPECT_EQ(written(&table, text_encoding::utf8, step_format::text, 18),
              "n  x    ops   stac\n"
              "              k\n"
              "1  -2.  1e+3  … 9\n"
              "   5e+  00*\n"
              "   300  2=\n"
              "        2e+3\n"
              "        00\n"
              "        12/\n"
              "        4=3\n"
              "2  =    -inf  … 11\n"
              "        -inf\n"
              "        =\n"
              "        -inf\n"
              "   end of the\n"
              "   steps\n");
    // narrower than the columns side by side (each a character wide, two
    // spaces between): each row's cells one a line after the headings
    EXPECT_EQ(written(&table, text_encoding::utf8, step_format::text, 9),
              "n 1\n"
              "x\n"
              "-2.5e+300\n"
              "ops\n"
              "1e+300*2=\n"
              "2e+300\n"
              "12/4=3\n"
              "stack 1 2\n"
              "3 4 5 6 7\n"
              "8 9\n"
              "\n"
              "n 2\n"
              "x =\n"
              "ops\n"
              "-inf-inf=\n"
              "-inf\n"
              "stack 10\n"
              "11\n"
              "\n"
              "end of\n"
              "the steps\n");
    // the note on the rows left out stands before the last row; in tsv a
    // row of as many cells, its steps first, and no ending (the last row
    // says it), in Markdown a line between two tables
    table.note_before = 1;
    table.note = "left out: 7";
    table.left_out_steps = "2 to 8";
    EXPECT_EQ(written(&table, text_encoding::utf8, step_format::text, 79),
              "n  x          ops                     stack\n"
              "1  -2.5e+300  1e+300*2=2e+300 12/4=3  1 2 3 4 5 6 7 8 9\n"
              "   left out: 7\n"
              "2  =          -inf-inf=-inf           10 11\n"
              "   end of the steps\n");
    EXPECT_EQ(written(&table, text_encoding::utf8, step_format::tsv, 79),
              "n\tx\tops\tstack\n"
              "1\t-2.5e+300\t1e+300*2=2e+300 12/4=3\t1 2 3 4 5 6 7 8 9\n"
              "2 to 8\t\t\tleft out: 7\n"
              "2\t=\t-inf-inf=-inf\t10 11\n"
              "\n");
    EXPECT_EQ(written(&table, text_encoding::utf8, step_format::markdown, 79),
              "| n | x | ops | stack |\n"
              "| --- | --- | --- | --- |\n"
              "| 1 | -2.5e+300 | 1e+300\\*2=2e+300 12/4=3 | 1 2 3 4 5 6 7 8 9 |\n"
              "\n"
              "left out: 7\n"
              "\n"
              "| n | x | ops | stack |\n"
              "| --- | --- | --- | --- |\n"
              "| 2 | = | -inf-inf=-inf | 10 11 |\n"
              "\n"
              "end of the steps\n");
}

// The step cell of the row that stands for the rows left out, which come
// just before the last row: their first and last step, or the one step.
TEST(Steps, TheStepsLeftOut)
{
    text_set texts;
    texts_load(&texts, text_encoding::utf8);
    texts_load_steps(&texts);
    struct left_out_case {
        uint64_t last;  // the last row's step
        uint64_t left_out;
        std::string want;
    };
    const left_out_case cases[] = {{1802, 801, "1001 至 1801"}, {1002, 1, "1001"}};
    step_record r{};
    r.rows.resize(step_rows_max + 1);
    for (const left_out_case &c : cases) {
        r.rows.back().number = c.last;
        r.left_out = c.left_out;
        EXPECT_EQ(step_left_out_steps(&r, &texts), c.want);
    }
}

// A stack cut short keeps its bottom entry (the '#' that tells where it
// ends) before the ellipsis, and as many top entries as fit after it; one
// of two entries, or one whose bottom the record left out, shows its top
// alone; the postfix form, not a stack, its last entries.
TEST(Steps, ACutStackKeepsItsBottom)
{
    using k = column_kind;
    struct shown_case {
        step_cell cell;
        column_kind kind;
        text_encoding encoding;
        std::string want;  // the cell's line at 11 columns
    };
    std::vector<std::string> deep{"#", "+", "(", "*", "(", "-"};
    const shown_case cases[] = {
        {list(deep), k::stack, text_encoding::utf8, "# … ( -"},
        {list(deep), k::tail, text_encoding::utf8, "… * ( -"},
        {list(deep, true), k::stack, text_encoding::utf8, "… * ( -"},
        {list(deep), k::stack, text_encoding::gbk, "# \xA1\xAD ( -"},
        {list({"1.5e+300", "3.25"}), k::stack, text_encoding::utf8, "… 3.25"},
    };
    for (const shown_case &c : cases) {
        step_table table = table_of("", {"n", "s"}, {k::fixed, c.kind});
        table.rows = {{text("1"), c.cell}, {text("2"), list({"1", "2", "3", "4", "5", "6", "7"})}};
        table.note_before = 2;
        std::string out = written(&table, c.encoding, step_format::text, 11);
        EXPECT_EQ(out.substr(0, out.find('\n', out.find('\n') + 1) + 1),
                  "n  s\n1  " + c.want + "\n")
            << c.want;
    }
}

// An entry is whole wherever it can be: a line of an operation breaks
// after its operator, not after a sign inside an operand, and a list shows
// its last entry whole behind the ellipsis, a space in it or not.
TEST(Steps, EntriesAreNotTakenApart)
{
    using k = column_kind;
    step_table table = table_of("", {"n", "op"}, {k::fixed, k::wrapped});
    step_cell operation{false, false, {}, {}};
    add_operation(&operation, "2+3", '*', "4", "14");
    table.rows = {{text("1"), operation}};
    table.note_before = 1;
    EXPECT_EQ(written(&table, text_encoding::utf8, step_format::text, 6),
              "n  op\n"
              "1  2+3\n"
              "   *4=\n"
              "   14\n");
    table = table_of("", {"n", "stack"}, {k::fixed, k::tail});
    table.rows = {{text("1"), list({"1", "a b"})}};
    table.note_before = 1;
    EXPECT_EQ(written(&table, text_encoding::utf8, step_format::text, 6),
              "n  sta\n"
              "   ck\n"
              "1  …\n"
              "   a b\n");
}

// A quote makes a tab-separated cell quoted; Markdown's own characters are
// escaped, but never a byte inside a GBK character ("乗" is 81 5C).
TEST(Steps, TsvAndMarkdownEscapes)
{
    step_table table = table_of("t", {"a", "\x81\x5C"}, {column_kind::fixed, column_kind::fixed});
    table.rows = {{text("\""), text("|*_`\\<&")}};
    table.note_before = 1;
    table.ending = "1*2";
    EXPECT_EQ(written(&table, text_encoding::gbk, step_format::tsv, 79),
              "t\na\t\x81\x5C\n\"\"\"\"\t|*_`\\<&\n\n");
    EXPECT_EQ(written(&table, text_encoding::gbk, step_format::markdown, 79),
              "### t\n\n"
              "| a | \x81\x5C |\n"
              "| --- | --- |\n"
              "| \" | \\|\\*\\_\\`\\\\\\<\\& |\n"
              "\n1\\*2\n");
}

TEST(Steps, SymbolsAndNumbers)
{
    EXPECT_EQ(step_symbol('+'), "+");
    EXPECT_EQ(step_symbol(' '), "\\x20");
    EXPECT_EQ(step_symbol('\n'), "\\n");
    EXPECT_EQ(step_symbol(0xFF), "\\xFF");
    EXPECT_EQ(step_number(-35), "-35");
    EXPECT_EQ(step_number(2.5), "2.5");
    EXPECT_EQ(step_number(1e300), "1e+300");
    EXPECT_EQ(step_number(0.1 + 0.2), "0.30000000000000004");
}

}  // namespace
