// The console layer: everything between a calculator and the console or
// terminal (byte I/O, platform calls, encodings, the texts, the line
// editor). This header is the program shell around both calculators: the
// texts in the console's encoding, the arguments, standard input and
// output, and the exit status.
#pragma once

#include "iobuf.h"
#include "step_table.h"
#include "texts.h"

#include <vector>

// What the arguments ask of a calculator.
struct run_options {
    bool steps;                       // tables of the steps after the output
    std::vector<step_table> *tables;  // if not null, the tables go here, not to the output
};

// A calculator reading `in` and writing `out`; returns its exit status.
using calculator_run = int(reader *in, writer *out, const text_set *texts,
                           const run_options *options);

// Takes --help (with the text `help`) and --version; --steps, or no
// argument, runs the calculator on standard input and output, through the
// line editor at a terminal. Any other argument is a usage error, status 2.
int program_main(int argc, char **argv, const char *program, text_id help, calculator_run *run);
