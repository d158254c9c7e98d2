// The record as the page's structured data: a JSON object with the table
// (its pass, headings, each row's cells, the note and the ending) and, for
// each row, what the drawing shows: both stacks as lists, the postfix form,
// the text read and still to be read with the current symbol, and the row's
// words, the same as its cell; the kind of its action, which the practice
// asks for, with the actions it offers to choose from, each in the
// tables' words, and the sentence why its action is the right one; and
// the ellipsis that stands for what is left out. The page draws from this
// and parses no text.
#pragma once

#include "step_record.h"
#include "texts.h"

#include <string>

// In the texts' encoding, which for a page is UTF-8.
std::string step_page_data(const step_record *record, const text_set *texts);
