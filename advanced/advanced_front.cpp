// The advanced calculator with its listeners: the echo, the diagnostics,
// and the record of the steps when they are asked for.
#include "advanced.h"

#include "advanced_calculator.h"
#include "advanced_echo.h"
#include "diagnostics.h"
#include "platform.h"
#include "step_console.h"
#include "step_record.h"

int advanced_run(reader *in, writer *out, console_session *session, const text_set *texts,
                 const steps_wanted *wanted)
{
    advanced_echo echo{session, out, texts};
    diagnostics said;
    diagnostics_start(&said, calculator_kind::advanced, in, out, diagnostics_to_stderr(out), texts,
                      session_at_terminal(session) && platform_is_terminal(2));
    listener_pair<advanced_echo, diagnostics> told{&echo, &said};
    if (wanted == nullptr)
        return run_status(out, texts, advanced_calculate(in, &told));
    console_steps shown;
    console_steps_start(&shown, wanted, out, texts);
    step_sink sink = console_step_sink(&shown);
    step_recorder steps;
    step_recorder_start(&steps, step_pass::one_pass, false, in, &sink);
    listener_pair<listener_pair<advanced_echo, diagnostics>, step_recorder> all{&told, &steps};
    run_end how = advanced_calculate(in, &all);
    console_steps_end(&shown);
    return run_status(out, texts, how);
}
