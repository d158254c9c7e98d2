// The basic calculator with its listeners: the echo, and the tables of
// steps when they are asked for.
#include "basic.h"

#include "basic_calculator.h"
#include "basic_echo.h"
#include "basic_steps.h"

int basic_run(reader *in, writer *out, console_session *session, const text_set *texts,
              const step_sink *sink)
{
    basic_echo echo{session, out, texts};
    if (sink == nullptr)
        return run_status(out, texts, basic_calculate(in, &echo));
    basic_steps steps;
    basic_steps_start(&steps, texts, sink);
    listener_pair<basic_echo, basic_steps> both{&echo, &steps};
    return run_status(out, texts, basic_calculate(in, &both));
}
