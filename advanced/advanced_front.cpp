// The advanced calculator with its listeners: the echo, the diagnostics,
// and the record of the steps when they are asked for.
#include "advanced.h"

#include "advanced_calculator.h"
#include "advanced_echo.h"
#include "step_console.h"

int advanced_run(reader *in, writer *out, console_session *session, const text_set *texts,
                 const steps_wanted *wanted, const run_options *)
{
    advanced_echo echo{session, out, texts};
    auto calculate = [in](auto *listener) { return advanced_calculate(in, listener); };
    return console_run<double>(&echo, calculate,
                               {calculator_kind::advanced, step_pass::one_pass}, in, out,
                               session, texts, wanted);
}
