// The record as the page's structured data: a JSON object with the table
// (its pass, headings, each row's cells, the note and the ending) and, for
// each row, what the drawing shows: both stacks as lists, the postfix form,
// the text read and still to be read with the current symbol, the row's
// words, the same as its cell, and the two symbols its action compares
// (θ1 on the stack, θ2 read) with their relation, as data and in words;
// the kind of its action, which the practice asks for, with the actions it
// offers to choose from, each in the tables' words, and the sentence why
// its action is the right one; and the ellipsis that stands for what is
// left out. The page draws from this and parses no text.
#pragma once

#include "step_record.h"
#include "texts.h"

#include <string>

// In the texts' encoding, which for a page is UTF-8.
std::string step_page_data(const step_record *record, const text_set *texts);

// The relation between operators (step_precedence_table) as the page's
// data: its title, headings (the corner, then each θ2), each row's cells
// (θ1, then the relation to each θ2, empty where the two cannot meet) and
// the line under it.
std::string step_precedence_page_data(const text_set *texts);
