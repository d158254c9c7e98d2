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
    std::string ending;                 // how the expression ended, or empty
};

// The record's table as cells.
step_table step_table_of(const step_record *record, const text_set *texts);

// Lays the table out for the console, in columns of display width: a wide
// (CJK) character takes two columns, others one. Where the rows would be
// wider than `width`, the widest columns past the fixed ones narrow first:
// a list too wide for its column shows its last entries behind the
// ellipsis, and a wrapped cell goes on in the next lines of its row, broken
// between words and entries, after a run that allows it (an operation's
// operator and '='), or in words after '=' or an operator between
// operands. Only where that is not enough do entries, headings and the
// fixed columns break anywhere. The
// step number stands on the first line of its row alone.
void step_table_print(writer *out, const step_table *table, const text_set *texts,
                      int width = step_line_width);

// For the console, in `format`: text in columns at most `width` wide; tsv,
// the title as a row of one cell, the headings and a line for each row,
// the cells between tabs, and the notes (rows left out, the ending) as
// rows with an empty first cell; markdown, the title as a heading, a pipe
// table, and the ending under it. Neither tsv nor markdown has a width.
void step_table_write(writer *out, const step_table *table, const text_set *texts,
                      step_format format, int width);
