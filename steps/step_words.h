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

// What the row's action does, in words.
std::string step_words(const step_record *record, const step_row *row, const text_set *texts);

// What is still to be read at the row, the current symbol first: the
// expression's own text up to its end mark (line breaks as one mark), or
// an evaluation's postfix form; cut behind the ellipsis.
std::string step_input(const step_record *record, const step_row *row, const text_set *texts);

// Up to `max` characters of an expression's text as a cell shows them,
// line breaks as one mark: from its start, with the ellipsis after them
// when there are more; or `from_end`, its last ones with the ellipsis
// before them.
std::string step_text_shown(std::string_view text, const text_set *texts, size_t max,
                            bool from_end = false);

// The row's current symbol as it stands in the text (a number whole), and
// what comes before it, cut as step_text_shown does.
std::string step_current(const step_record *record, const step_row *row, const text_set *texts);
std::string step_done(const step_record *record, const step_row *row, const text_set *texts);

// The headings of the record's table, and its title (or empty).
std::vector<std::string> step_headings(const step_record *record, const text_set *texts);
std::string step_title(const step_record *record, const text_set *texts);

// The cells of a row, in the order of the headings.
std::vector<std::string> step_cells(const step_record *record, const step_row *row,
                                    const text_set *texts);

// The line under the table: how the expression ended, or empty.
std::string step_ending(const step_record *record, const text_set *texts);

// The note that stands for the rows left out.
std::string step_left_out(const step_record *record, const text_set *texts);

// A character as a symbol in a cell: graphic ASCII as it is, anything else
// as an escape without spaces, such as "\n", "\x20" or "\xFF".
std::string step_symbol(int c);

// Shortest form that reads back as the same value: 6, 2.5, -35, 1e+300.
std::string step_number(int32_t value);
std::string step_number(double value);

// An operand of the record as its cell shows it.
std::string step_operand(const step_record *record, double value);

// An operation as "4-2=2", or as "1/0" when it has no result.
std::string step_operation(const step_record *record, const step_row *row);

// A stack as its cell shows it, bottom to top, spaced; entries left out
// below behind the ellipsis.
std::string step_ops_cell(const step_stack<int32_t> *stack, const text_set *texts);
std::string step_operands_cell(const step_record *record, const step_stack<double> *stack,
                               const text_set *texts);

// The conversion's postfix form before the row, spaced.
std::string step_postfix_cell(const step_record *record, const step_row *row);
