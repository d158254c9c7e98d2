// The advanced calculator: a prompt loop over real-number expressions that
// end with '=', each echoed in postfix order and evaluated as it is read.
#pragma once

#include "iobuf.h"
#include "texts.h"

// Runs until the input ends; returns the exit status.
int advanced_run(reader *in, writer *out, const text_set *texts);
