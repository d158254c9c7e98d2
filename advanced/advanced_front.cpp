// The advanced calculator with its listeners: the echo, and the table of
// steps when it is asked for.
#include "advanced.h"

#include "advanced_calculator.h"
#include "advanced_echo.h"
#include "advanced_steps.h"

int advanced_run(reader *in, writer *out, console_session *session, const text_set *texts,
                 const step_sink *sink)
{
    advanced_echo echo{session, out, texts};
    if (sink == nullptr)
        return run_status(out, texts, advanced_calculate(in, &echo));
    advanced_steps steps;
    advanced_steps_start(&steps, texts, sink);
    listener_pair<advanced_echo, advanced_steps> both{&echo, &steps};
    return run_status(out, texts, advanced_calculate(in, &both));
}
