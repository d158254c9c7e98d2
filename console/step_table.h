// Tables of the steps a calculator takes: a row for each symbol it reads,
// with the stacks after it. The rows are plain data in the texts' encoding,
// handed by the recorder to a sink, so that the console and any other front
// end can lay them out as they wish; here they are written for the console
// as text in columns, as tab-separated lines or as Markdown, and made into
// tab-separated lines for a page.
#pragma once

#include "iobuf.h"
#include "texts.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using step_row = std::vector<std::string>;

struct step_table {
    std::string title;                  // a line above the table, or empty
    step_row headings;                  // one for each column
    size_t fixed_columns;               // the leading columns, never shortened
    std::vector<step_row> rows;         // each with a cell for every column
    uint64_t rows_left_out;             // rows past step_rows_max, only counted
    std::string ending;                 // how the expression ended, or empty
    size_t wrapped_columns;             // after the fixed ones: cells that wrap
                                        // (the rest are lists shown by their end)
    // For a front end that draws the steps, where no column shows it: the
    // postfix form after each kept row, kept as a cell is.
    std::vector<std::string> postfix;
};

// How the console writes the tables.
enum class step_format { text, tsv, markdown };

// A table for a learner; past this, rows are counted and not kept, so that
// a long input cannot take all memory.
constexpr size_t step_rows_max = 1000;

// A recorded cell of entries that a page keeps has little more than this
// many bytes: a stack its top, a list its end, behind the ellipsis. The
// console keeps its cells whole (step_cell_whole): its tab-separated and
// Markdown tables show every entry, and a wide terminal more of them. The
// rows are few (step_rows_max), and each cell holds no more entries than
// there were rows before it, so whole cells stay small.
constexpr size_t step_cell_max = 100;
constexpr size_t step_cell_whole = SIZE_MAX;

// Where a recorder hands each finished table: a plain function on a context
// (the console's writes it, console/table_sink.h; the page keeps it), with
// what the taker wants recorded. A recorder knows no format and no width.
struct step_sink {
    // Takes the table, which it may move from; may throw std::bad_alloc.
    void (*take)(void *context, step_table *table);
    void *context;
    size_t cell_max;     // bytes a cell of entries keeps: step_cell_max, or step_cell_whole
    bool postfix_forms;  // the postfix form after each row (step_table::postfix)
};

inline void step_sink_take(const step_sink *sink, step_table *table)
{
    sink->take(sink->context, table);
}

void step_table_start(step_table *table, std::string title, step_row headings,
                      size_t fixed_columns, size_t wrapped_columns);

inline bool step_table_full(const step_table *table)
{
    return table->rows.size() >= step_rows_max;
}

// When the table is full, counts one more row left out and returns true:
// the caller is spared making the row.
bool step_table_left_out(step_table *table);

void step_table_add(step_table *table, step_row row);

// The number of the next step, as its cell: rows left out count too.
std::string step_table_next_step(const step_table *table);

// Lays the table out for the console, in columns of display width: a wide
// (CJK) character takes two columns, others one. Where the rows would be
// wider than `width`, the widest columns past the fixed ones narrow first:
// a list too wide for its column shows its last entries behind the
// ellipsis, and a wrapped cell goes on in the next lines of its row, broken
// between entries, or after '=' or an operator. Only where that is not
// enough do entries, headings and the fixed columns break anywhere. The
// step number stands on the first line of its row alone.
constexpr int step_line_width = 79;  // on a pipe or in a file
void step_table_print(writer *out, const step_table *table, const text_set *texts,
                      int width = step_line_width);

// For the console, in `format`: text in columns at most `width` wide; tsv,
// the headings and a line for each row, the cells between tabs, and the
// notes (rows left out, the ending) as last rows with an empty first cell;
// markdown, the title as a heading, a pipe table, and the notes as lines
// under it. Neither tsv nor markdown has a width.
void step_table_write(writer *out, const step_table *table, const text_set *texts,
                      step_format format, int width);

// The headings and then each row as a line of cells joined by tabs; the
// ending, if any, as one more line with an empty first cell. For a page:
// no cell is quoted.
std::string step_table_tsv(const step_table *table);

// Cells

// A character as a symbol in a cell: graphic ASCII as it is, anything else
// as an escape without spaces, such as "\n", "\x20" or "\xFF".
std::string step_symbol(int c);

// Shortest form that reads back as the same value: 6, 2.5, -35, 1e+300.
std::string step_number(int32_t value);
std::string step_number(double value);

// An operation as "4-2=2", or as "1/0" when it has no result.
std::string step_operation(const std::string &a, int op, const std::string &b,
                           const std::string &result);

// Appends an entry to a cell of entries separated by spaces; when the cell
// grows past `max` bytes, its first entries give way to the ellipsis.
void step_cell_add(std::string *cell, std::string_view entry, const std::string &ellipsis,
                   size_t max = step_cell_max);

// A cell of entries, spaced, made from its last entry back: `earlier`
// gives the entry before those it gave so far, or false when there is none.
// Only the last entries that fit in `max` bytes are taken (and one more);
// the ones before them give way to the ellipsis.
template <typename Earlier>
std::string step_cell_last(Earlier earlier, const std::string &ellipsis,
                           size_t max = step_cell_max)
{
    std::vector<std::string> shown;
    std::string entry;
    size_t size = 0;
    bool cut = false;
    while (earlier(&entry)) {
        if (size > max) {
            cut = true;
            break;
        }
        size += entry.size() + 1;
        shown.push_back(std::move(entry));
    }
    std::string cell = cut ? ellipsis : "";
    for (auto e = shown.rbegin(); e != shown.rend(); ++e) {
        if (!cell.empty())
            cell += ' ';
        cell += *e;
    }
    return cell;
}

// A stack as a cell, bottom to top: `top` is the top node of a chain linked
// downwards through `next`, and `entry` makes a node's value into text.
template <typename Node, typename Entry>
std::string step_cell_stack(const Node *top, Entry entry, const std::string &ellipsis,
                            size_t max = step_cell_max)
{
    auto earlier = [&top, &entry](std::string *text) {
        if (top == nullptr)
            return false;
        *text = entry(top->value);
        top = top->next;
        return true;
    };
    return step_cell_last(earlier, ellipsis, max);
}
