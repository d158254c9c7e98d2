// The advanced calculator's table of steps, a listener: for each
// expression a row for each number and each character read, with what the
// operators that left the stack did, and both stacks; each table handed to
// the sink when its expression ends.
#pragma once

#include "events.h"
#include "step_table.h"
#include "texts.h"

#include <cstddef>
#include <string>

struct advanced_steps {
    const text_set *texts;
    const step_sink *sink;
    step_table table;
    std::string applied;  // what the operators popped in the current step did
    std::string postfix;  // the postfix form so far, for the table's postfix
};

void advanced_steps_start(advanced_steps *steps, const text_set *texts, const step_sink *sink);

void listen(advanced_steps *steps, const expression_started &);
void listen(advanced_steps *steps, const number_read<double> &event);
void listen(advanced_steps *steps, const operator_applied<double> &event);
void listen(advanced_steps *steps, const symbol_done<double> &event);
void listen(advanced_steps *steps, const expression_ended<double> &event);
