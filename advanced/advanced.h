// The advanced calculator: a prompt loop over real-number expressions that
// end with '=', each echoed in postfix order and evaluated as it is read.
// Its run (advanced_calculator.h) reports events; its listeners show them:
// the echo with the banner and prompts (advanced_echo.h) and the table of
// steps (steps/step_record.h), which the front (advanced_front.cpp) adds when
// it is asked for.
#pragma once

#include "iobuf.h"
#include "program.h"
#include "texts.h"

// Runs until the input ends; returns the exit status, 1 when it ends inside
// an expression or on a fault. With `steps`, a table of them goes to it
// after each expression.
int advanced_run(reader *in, writer *out, console_session *session, const text_set *texts,
                 const steps_wanted *steps, const run_options *options);
