// The record of the steps as tables for the console: text in columns of
// display width, tab-separated lines, or Markdown. The record's rows are
// made into cells here (step_words.h), and laid out at the last step.
#pragma once

#include "iobuf.h"
#include "step_record.h"
#include "step_words.h"
#include "steps_wanted.h"
#include "texts.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using step_cells_row = std::vector<step_cell>;

// How a column gives way when the lines would be too wide.
enum class column_kind {
    fixed,    // whole, unless nothing else is left to narrow
    wrapped,  // goes on in the next lines of its row
    tail,     // a list that shows its last entries behind the ellipsis
    stack,    // so, its bottom entry before the ellipsis: where the stack ends
    head,     // a text that shows its first characters, the ellipsis after them
};

// A table as cells, ready to lay out: the cells as values, made into text
// as they are written.
struct step_table {
    std::string title;                  // a line above the table, or empty
    std::vector<std::string> headings;  // one for each column
    std::vector<column_kind> kinds;     // one for each column
    std::vector<step_cells_row> rows;   // each with a cell for every column
    size_t note_before;                 // the row the note stands before, or rows.size()
    std::string note;                   // the rows left out, or empty
    std::string left_out_steps;         // the steps they are, with the note
    std::string ending;                 // how the expression ended, or empty
};

// The record's table as cells, for `format`: text cuts the input column
// after step_input_max characters, tsv and Markdown after
// step_export_input_max.
step_table step_table_of(const step_record *record, const text_set *texts, step_format format);

// The textbook's table of the relation between operators
// (operator_precedence): θ1, the operator on the stack, down; θ2, the
// symbol read, across; empty where the two cannot meet. Its ending says
// that the advanced calculator's expressions end with '=' in place of the
// table's '#'.
step_table step_precedence_table(const text_set *texts);

// Lays the table out for the console, in columns of display width: a wide
// (CJK) character takes two columns, others one. Where the rows would be
// wider than `width`, the widest columns past the fixed ones narrow first:
// a list too wide for its column shows its last entries behind the
// ellipsis (a stack its bottom entry before it: "# … ( -"), and a wrapped
// cell goes on in the next lines of its row, broken
// between words and entries, after a run that allows it (an operation's
// operator and '='), or in words after '=' or an operator between
// operands. Only where that is not enough do entries, headings and the
// fixed columns break anywhere. The
// step number stands on the first line of its row alone.
void step_table_print(writer *out, const step_table *table, const text_set *texts,
                      int width = step_line_width);

// For the console, in `format`: text in columns at most `width` wide; tsv,
// the title as a row of one cell, the headings and a line for each row,
// the cells between tabs, the rows left out a row of their own (their
// steps, and the note as its last cell), and an empty line after the
// table (the ending is the transcript's: the last row says it too);
// markdown, the title as a heading, a pipe table, the note of the rows
// left out between it and a table of the last row, and the ending under
// them. Neither tsv nor markdown has a width.
void step_table_write(writer *out, const step_table *table, const text_set *texts,
                      step_format format, int width);
