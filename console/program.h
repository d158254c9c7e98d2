// The console layer: everything between a calculator and the console or
// terminal (byte I/O, platform calls, encodings, the texts, the line
// editor). This header is the program shell around both calculators: the
// texts in the console's encoding, the arguments, standard input and
// output, and the exit status.
#pragma once

#include "iobuf.h"
#include "texts.h"

// A calculator reading `in` and writing `out`; returns its exit status.
using calculator_run = int(reader *in, writer *out, const text_set *texts);

// Takes --help (with the text `help`) and --version; any other argument is
// a usage error, status 2. Without arguments, runs the calculator on
// standard input and output, through the line editor at a terminal.
int program_main(int argc, char **argv, const char *program, text_id help, calculator_run *run);
