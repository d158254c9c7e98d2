// What a row of the record says, in the texts' words and encoding: the
// one function for the words of each action (the tables' 主要操作 and the
// page's sentence), and the other cells of the textbook's tables.
#pragma once

#include "step_record.h"
#include "texts.h"

#include <cstdint>
#include <string>
#include <vector>

// The input column shows at most this many characters of what is still to
// be read, then the ellipsis: a long expression makes no long rows.
constexpr size_t step_input_max = 24;

// So in tsv and Markdown, which have no width to fit: a pasted expression
// is whole in its cells, and a very long one makes no table of megabytes.
constexpr size_t step_export_input_max = 200;

// Whether a line of a table may end after a run.
enum class step_break : uint8_t {
    none,
    after,
    after_operator,  // an operator: where it does not begin the line
};

// A piece of a cell's text: words, which a line of a table may break at
// their spaces (step_text.h says where else), or one entry (a number, a
// symbol), which breaks only where nothing else fits.
struct step_run {
    uint32_t start, end;  // its bytes in the cell's text
    bool entry;
    step_break breaks;
};

// A cell of a table as values, made into text only where it is written: a
// list of entries (a stack, the postfix form), spaced, which a line breaks
// between them, or a text in runs.
struct step_cell {
    bool list;
    bool cut;  // a list: entries left out before its own; a text: more after it
    std::string text;  // the runs', a list's entries spaced; without the ellipsis
    std::vector<step_run> runs;  // of a list, one for each entry
};

// Adds a run to the cell (to a list, an entry after a space).
void step_cell_add(step_cell *cell, std::string_view text, bool entry,
                   step_break breaks = step_break::none);

inline std::string_view step_run_text(const step_cell *cell, const step_run &run)
{
    return std::string_view(cell->text).substr(run.start, run.end - run.start);
}

// A text cell of one run of words.
step_cell step_text_cell(std::string text);

// The cell as it is written: a cut list with the ellipsis first, a cut
// text with the ellipsis after it.
std::string step_cell_text(const step_cell *cell, const text_set *texts);

// What the row's action does, in words, and the same in runs: its operands
// each an entry, a line may end after the operator and after '='.
std::string step_words(const step_record *record, const step_row *row, const text_set *texts);
step_cell step_words_cell(const step_record *record, const step_row *row, const text_set *texts);

// Up to `max` characters of an expression's text as a cell shows them,
// line breaks as one mark: from its start, with the ellipsis after them
// when there are more; or `from_end`, its last ones with the ellipsis
// before them.
std::string step_text_shown(std::string_view text, const text_set *texts, size_t max,
                            bool from_end = false);

// The input at a row: what the record's text (an evaluation's, its
// postfix form) has still to be read, shown as step_text_shown does.
struct step_input_shown {
    std::string current;  // the current symbol as it stands in the text (a number whole)
    std::string ahead;    // up to step_input_max characters from the current symbol on
    bool more;            // the text goes on after `ahead`
    // What `ahead` shows after the current symbol, the ellipsis after it
    // when `more`; empty where the current symbol does not end in `ahead`.
    std::string rest;
};

step_input_shown step_input_of(const step_record *record, const step_row *row,
                               const text_set *texts);

// What was read before the row's current symbol: its last characters, cut
// as step_text_shown does.
std::string step_done(const step_record *record, const step_row *row, const text_set *texts);

// The headings of the record's table, and its title (or empty).
std::vector<std::string> step_headings(const step_record *record, const text_set *texts);
std::string step_title(const step_record *record, const text_set *texts);

// The cells of a row, in the order of the headings; `postfix` is the
// record's, as step_postfix_list makes it; the input cut after `input_max`
// characters.
std::vector<step_cell> step_cells(const step_record *record, const step_row *row,
                                  const step_cell *postfix, const text_set *texts,
                                  size_t input_max = step_input_max);

// The line under the table: how the expression ended, or empty.
std::string step_ending(const step_record *record, const text_set *texts);

// The note that stands for the rows left out, and the steps they are, as
// a step cell says them ("1001 至 1801", or the one step's number).
std::string step_left_out(const step_record *record, const text_set *texts);
std::string step_left_out_steps(const step_record *record, const text_set *texts);

// A character as a symbol in a cell: graphic ASCII as it is, anything else
// as an escape without spaces, such as "\n", "\x20" or "\xFF".
std::string step_symbol(int c);

// Shortest form that reads back as the same value: 6, 2.5, -35, 1e+300.
std::string step_number(int32_t value);
std::string step_number(double value);

// An operand of the record as its cell shows it.
std::string step_operand(const step_record *record, double value);

// An entry of the record's postfix form as a cell shows it.
std::string step_entry_text(const step_record *record, step_entry entry);

// The lists of a row: a stack bottom to top, the entries left out below
// it as the cut.
step_cell step_ops_list(const step_stack<int32_t> *stack);
step_cell step_operands_list(const step_record *record, const step_stack<double> *stack);

// The record's postfix form as a list: the conversion's whole, the one
// pass's as far as the record keeps it. A row's is its head: the first
// `row->postfix` entries, made once for the record.
step_cell step_postfix_list(const step_record *record);
step_cell step_list_head(const step_cell *list, size_t count);
