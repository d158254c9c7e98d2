// The basic calculator: one expression of one-character operands up to
// '#', its postfix form, and its value in 32-bit integers. Its run
// (basic_calculator.h) reports events; its listeners show them: the echo
// (basic_echo.h) and the record of the steps (steps/step_record.h), which the front
// (basic_front.cpp) adds when they are asked for.
#pragma once

#include "iobuf.h"
#include "program.h"
#include "texts.h"

// Returns the exit status: 0, or 1 after a division by zero or a malformed
// expression. With `steps`, the conversion and the evaluation go to it as
// two tables; a malformed expression, or one with letters, has only the
// first.
int basic_run(reader *in, writer *out, console_session *session, const text_set *texts,
              const steps_wanted *steps, const run_options *options);
