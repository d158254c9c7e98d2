// The basic calculator: one expression of one-character operands up to
// '#', its postfix form, and its value in 32-bit integers.
#pragma once

#include "iobuf.h"
#include "program.h"
#include "texts.h"

// How reading and converting an expression ended: with the whole postfix
// form, or at the first fault.
enum class basic_read { done, wrong_symbol, unmatched_parenthesis, incomplete, out_of_memory };

// Returns the exit status: 0, or 1 after a division by zero or a malformed
// expression. With steps, the conversion and the evaluation follow as two
// tables; a malformed expression has only the first.
int basic_run(reader *in, writer *out, const text_set *texts, const run_options *options);
