// The basic calculator with its listeners: the echo, the diagnostics,
// and the record of the steps when they are asked for.
#include "basic.h"

#include "basic_calculator.h"
#include "basic_echo.h"
#include "step_console.h"

int basic_run(reader *in, writer *out, console_session *session, const text_set *texts,
              const steps_wanted *wanted, const run_options *options)
{
    basic_echo echo{session, out, texts};
    bool letters = options->letters;
    auto calculate = [in, letters](auto *listener) {
        return letters ? basic_calculate<true>(in, listener) : basic_calculate(in, listener);
    };
    return console_run<int32_t>(&echo, calculate,
                                {calculator_kind::basic, step_pass::conversion, !letters}, in,
                                out, session, texts, wanted);
}
