// The basic calculator with its listeners: the echo, the diagnostics,
// and the record of the steps when they are asked for.
#include "basic.h"

#include "basic_calculator.h"
#include "basic_echo.h"
#include "step_console.h"

int basic_run(reader *in, writer *out, console_session *session, const text_set *texts,
              const steps_wanted *wanted)
{
    basic_echo echo{session, out, texts};
    auto calculate = [in](auto *listener) { return basic_calculate(in, listener); };
    return console_run<int32_t>(&echo, calculate,
                                {calculator_kind::basic, step_pass::conversion}, in, out,
                                session, texts, wanted);
}
