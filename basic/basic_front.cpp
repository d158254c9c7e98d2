// The basic calculator with its listeners: the echo, the diagnostics, and
// the tables of steps when they are asked for.
#include "basic.h"

#include "basic_calculator.h"
#include "basic_echo.h"
#include "basic_steps.h"
#include "diagnostics.h"
#include "platform.h"

int basic_run(reader *in, writer *out, console_session *session, const text_set *texts,
              const step_sink *sink)
{
    basic_echo echo{session, out, texts};
    diagnostics said;
    diagnostics_start(&said, calculator_kind::basic, in, out, diagnostics_to_stderr(out), texts,
                      session_at_terminal(session) && platform_is_terminal(2));
    listener_pair<basic_echo, diagnostics> told{&echo, &said};
    if (sink == nullptr)
        return run_status(out, texts, basic_calculate(in, &told));
    basic_steps steps;
    basic_steps_start(&steps, texts, sink);
    listener_pair<listener_pair<basic_echo, diagnostics>, basic_steps> both{&told, &steps};
    return run_status(out, texts, basic_calculate(in, &both));
}
