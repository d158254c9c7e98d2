// The advanced calculator with its listeners: the echo, the diagnostics,
// and the table of steps when it is asked for.
#include "advanced.h"

#include "advanced_calculator.h"
#include "advanced_echo.h"
#include "advanced_steps.h"
#include "diagnostics.h"
#include "platform.h"

int advanced_run(reader *in, writer *out, console_session *session, const text_set *texts,
                 const step_sink *sink)
{
    advanced_echo echo{session, out, texts};
    diagnostics said;
    diagnostics_start(&said, calculator_kind::advanced, in, out, diagnostics_to_stderr(out), texts,
                      session_at_terminal(session) && platform_is_terminal(2));
    listener_pair<advanced_echo, diagnostics> told{&echo, &said};
    if (sink == nullptr)
        return run_status(out, texts, advanced_calculate(in, &told));
    advanced_steps steps;
    advanced_steps_start(&steps, texts, sink);
    listener_pair<listener_pair<advanced_echo, diagnostics>, advanced_steps> both{&told, &steps};
    return run_status(out, texts, advanced_calculate(in, &both));
}
