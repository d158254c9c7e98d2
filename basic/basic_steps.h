// The basic calculator's tables of steps, a listener: the conversion, a row
// for each character read, and the evaluation, a row for each symbol of the
// postfix text; each handed to the sink when it is finished.
#pragma once

#include "events.h"
#include "step_table.h"
#include "texts.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct basic_steps {
    const text_set *texts;
    const step_sink *sink;
    step_table conversion;
    step_table evaluation;
    std::string postfix;    // as the conversion has made it so far
    size_t step_start;      // what the current symbol added to it starts here
    std::string operation;  // what the operator of the current step did
    bool evaluating;        // the rows go to the evaluation's table
};

void basic_steps_start(basic_steps *steps, const text_set *texts, const step_sink *sink);

void listen(basic_steps *steps, const number_read<int32_t> &event);
void listen(basic_steps *steps, const operator_emitted &event);
void listen(basic_steps *steps, const symbol_done<int32_t> &event);
void listen(basic_steps *steps, const conversion_ended &event);
void listen(basic_steps *steps, const operator_applied<int32_t> &event);
void listen(basic_steps *steps, const expression_ended<int32_t> &event);
