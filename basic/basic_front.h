// What the basic calculator's two fronts share: the run without tables of
// steps (basic_front.cpp) and the run with them (basic_steps.cpp), each in
// a translation unit of its own (see console_run_steps).
#pragma once

#include "basic_calculator.h"
#include "step_console.h"

// The calculator run for a listener of any type, letters as operands or not.
inline auto basic_calculation(reader *in, const run_options *options)
{
    return [in, letters = options->letters](auto *listener) {
        return letters ? basic_calculate<true>(in, listener) : basic_calculate(in, listener);
    };
}

// Its diagnostics tell of --letters where letters are not operands.
inline console_steps_kind basic_steps_kind(const run_options *options)
{
    return {calculator_kind::basic, step_pass::conversion, !options->letters};
}

int basic_run_steps(reader *in, writer *out, console_session *session, const text_set *texts,
                    const steps_wanted *wanted, const run_options *options);
