// What the advanced calculator's two fronts share: the run without tables
// of steps (advanced_front.cpp) and the run with them (advanced_steps.cpp),
// each in a translation unit of its own (see console_run_steps).
#pragma once

#include "advanced_calculator.h"
#include "step_console.h"

// The calculator run for a listener of any type.
inline auto advanced_calculation(reader *in)
{
    return [in](auto *listener) { return advanced_calculate(in, listener); };
}

constexpr console_steps_kind advanced_steps_kind{calculator_kind::advanced, step_pass::one_pass};

int advanced_run_steps(reader *in, writer *out, console_session *session, const text_set *texts,
                       const steps_wanted *wanted);
