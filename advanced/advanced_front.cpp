// The advanced calculator with its listeners: the echo, and the record of
// the steps when they are asked for.
#include "advanced.h"

#include "advanced_calculator.h"
#include "advanced_echo.h"
#include "step_console.h"
#include "step_record.h"

int advanced_run(reader *in, writer *out, console_session *session, const text_set *texts,
                 const steps_wanted *wanted)
{
    advanced_echo echo{session, out, texts};
    if (wanted == nullptr)
        return run_status(out, texts, advanced_calculate(in, &echo));
    console_steps shown;
    console_steps_start(&shown, wanted, out, texts);
    step_sink sink = console_step_sink(&shown);
    step_recorder steps;
    step_recorder_start(&steps, step_pass::one_pass, false, in, &sink);
    listener_pair<advanced_echo, step_recorder> both{&echo, &steps};
    run_end how = advanced_calculate(in, &both);
    console_steps_end(&shown);
    return run_status(out, texts, how);
}
