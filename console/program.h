// The program shell around both calculators: the texts in the console's
// encoding, the arguments, standard input and output, and the exit status,
// which a run's end or read fault becomes in one place (run_status), and
// memory that runs out in one catch (program_main).
#pragma once

#include "events.h"
#include "faults.h"
#include "iobuf.h"
#include "session.h"
#include "steps_wanted.h"
#include "texts.h"

#include <string_view>

// The one place where a run's end becomes its exit status: 0 for a clean
// end, 1 for any other, and a fault is reported on standard error after
// the output so far.
int run_status(writer *out, const text_set *texts, run_end how);

// What the arguments ask of a calculator's run beside its tables of steps.
struct run_options {
    bool letters;  // --letters: a letter is an operand, and an expression with one is
                   // converted, not evaluated (the basic calculator)
};

// A calculator reading `in` and writing `out`, its prompts through
// `session`, its tables of steps as `steps` asks when they are asked for
// (else null), as `options` ask; returns its exit status.
using calculator_run = int(reader *in, writer *out, console_session *session,
                           const text_set *texts, const steps_wanted *steps,
                           const run_options *options);

// Takes --help or -h (with the text `help`), --version or -V,
// --steps[=FORMAT], --method=METHOD, --precedence, --letters where
// `calculator` is the basic one, and "--"; any other argument is a usage
// error, status 2. Without --help or --version, prints the relation between
// operators with --precedence, and else runs the calculator on standard
// input and output, through the line editor at a terminal, where the text
// tables fit the terminal.
int program_main(int argc, char **argv, const char *program, calculator_kind calculator,
                 text_id help, calculator_run *run);

// Whether `argv0` names the program `name` (on Windows also `name`.exe), in
// any directory: one program installed under two names tells them apart so.
bool program_started_as(const char *argv0, std::string_view name);
