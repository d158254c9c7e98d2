#include "advanced.h"
#include "basic.h"
#include "step_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

void keep(void *tables, step_table *table)
{
    static_cast<std::vector<step_table> *>(tables)->push_back(std::move(*table));
}

// A calculator run on `input`; its tables kept in `tables`, as a page keeps
// them, when not null.
std::string run(calculator_run *calculator, const char *input, std::vector<step_table> *tables)
{
    auto in = std::make_unique<reader>();
    auto out = std::make_unique<writer>();
    std::string output;
    reader_init_memory(in.get(), reinterpret_cast<const unsigned char *>(input),
                       std::strlen(input));
    writer_init_memory(out.get(), &output);
    text_set texts;
    texts_load(&texts, text_encoding::utf8);
    console_session session;
    session_init(&session, out.get());
    step_sink sink{keep, tables, step_cell_max, true};
    calculator(in.get(), out.get(), &session, &texts, tables != nullptr ? &sink : nullptr);
    writer_flush(out.get());
    return output;
}

// Kept tables leave the output as it is without them.
TEST(Steps, KeptTablesAreRowsOfCells)
{
    const char *input = "6+(4-2)*3+9/3=\n2^3=\n";
    std::vector<step_table> tables;
    EXPECT_EQ(run(advanced_run, input, &tables), run(advanced_run, input, nullptr));
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(tables[0].headings,
              step_row({"步骤", "读入", "出栈运算", "运算符栈", "运算数栈"}));
    ASSERT_EQ(tables[0].rows.size(), 14u);
    EXPECT_EQ(tables[0].rows[9], step_row({"10", "+", "2*3=6 6+6=12", "# +", "12"}));
    EXPECT_EQ(tables[0].rows[13], step_row({"14", "=", "9/3=3 12+3=15", "#", "15"}));
    EXPECT_EQ(tables[0].ending, "结果为：15");
    // The postfix form beside each row, for a front end that draws it.
    ASSERT_EQ(tables[0].postfix.size(), 14u);
    EXPECT_EQ(tables[0].postfix[5], "6 4 2");
    EXPECT_EQ(tables[0].postfix[6], "6 4 2 -");
    EXPECT_EQ(tables[0].postfix[13], "6 4 2 - 3 * + 9 3 / +");
    EXPECT_EQ(tables[1].rows.back(), step_row({"2", "^", "", "#", "2"}));
    EXPECT_EQ(tables[1].ending, "符号输入错误");

    tables.clear();
    EXPECT_EQ(run(basic_run, "2*(3-1)#", &tables), "231-*\n结果为：4");
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(tables[0].rows[6], step_row({"7", ")", "-", "# *", "2 3 1 -"}));
    EXPECT_EQ(step_table_tsv(&tables[1]),
              "步骤\t读入\t运算\t运算数栈\n"
              "1\t2\t\t2\n"
              "2\t3\t\t2 3\n"
              "3\t1\t\t2 3 1\n"
              "4\t-\t3-1=2\t2 2\n"
              "5\t*\t2*2=4\t4\n"
              "\t结果为：4\n");

    // A malformed expression has the table of its conversion alone.
    tables.clear();
    EXPECT_EQ(run(basic_run, "(1+2#", &tables), run(basic_run, "(1+2#", nullptr));
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0].rows.back(), step_row({"5", "#", "+", "# (", "1 2 +"}));
    EXPECT_EQ(tables[0].ending, "括号不匹配");
}

// A recorded cell keeps its last entries whole behind the ellipsis, however
// long the list or the stack it comes from.
TEST(Steps, RecordedCellsKeepTheirLastEntries)
{
    const std::string ellipsis = "…";
    std::string cell;
    for (int i = 1; i <= 500; i++)
        step_cell_add(&cell, std::to_string(i), ellipsis);
    EXPECT_LE(cell.size(), step_cell_max);
    EXPECT_EQ(cell.rfind("… ", 0), 0u);
    EXPECT_EQ(cell.substr(cell.size() - 8), " 499 500");

    struct node {
        int value;
        node *next;
    };
    std::vector<node> chain(5000);
    for (size_t i = 0; i < chain.size(); i++)
        chain[i] = {static_cast<int>(i), i + 1 < chain.size() ? &chain[i + 1] : nullptr};
    auto number = [](int value) { return std::to_string(value); };
    std::string stack = step_cell_stack(&chain[0], number, ellipsis);
    EXPECT_LE(stack.size(), step_cell_max + 8);
    EXPECT_EQ(stack.rfind("… ", 0), 0u);
    EXPECT_EQ(stack.substr(stack.size() - 4), " 1 0");
    EXPECT_EQ(step_cell_stack(&chain[4997], number, ellipsis), "4999 4998 4997");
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
    step_table_write(out.get(), table, &texts, format, width);
    writer_flush(out.get());
    return output;
}

// Operations break between entries, then after '=' or an operator, never
// inside a number; a stack keeps its top; the step number stands once.
TEST(Steps, TextWrapsToTheWidth)
{
    step_table table;
    step_table_start(&table, "", {"n", "x", "ops", "stack"}, 2, 1);
    step_table_add(&table, {"1", "-2.5e+300", "1e+300*2=2e+300 12/4=3", "1 2 3 4 5 6 7 8 9"});
    step_table_add(&table, {"2", "=", "-inf-inf=-inf", "10 11"});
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
}

// A quote makes a tab-separated cell quoted; Markdown's own characters are
// escaped, but never a byte inside a GBK character ("乗" is 81 5C).
TEST(Steps, TsvAndMarkdownEscapes)
{
    step_table table;
    step_table_start(&table, "t", {"a", "\x81\x5C"}, 2, 0);
    step_table_add(&table, {"\"", "|*_`\\<&"});
    table.ending = "1*2";
    EXPECT_EQ(written(&table, text_encoding::gbk, step_format::tsv, 79),
              "a\t\x81\x5C\n\"\"\"\"\t|*_`\\<&\n\t1*2\n");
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
