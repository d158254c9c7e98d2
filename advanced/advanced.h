// The advanced calculator: a prompt loop over real-number expressions that
// end with '=', each echoed in postfix order and evaluated as it is read.
#pragma once

#include "iobuf.h"
#include "program.h"
#include "texts.h"

// Runs until the input ends; returns the exit status, 1 when it ends inside
// an expression or on a fault. With steps, a table of them follows each
// expression.
int advanced_run(reader *in, writer *out, const text_set *texts, const run_options *options);
