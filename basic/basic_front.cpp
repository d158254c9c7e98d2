// The basic calculator with its listeners: the echo, the diagnostics,
// and the record of the steps when they are asked for (basic_steps.cpp).
#include "basic.h"

#include "basic_echo.h"
#include "basic_front.h"

int basic_run(reader *in, writer *out, console_session *session, const text_set *texts,
              const steps_wanted *wanted, const run_options *options)
{
    if (wanted != nullptr)
        return basic_run_steps(in, out, session, texts, wanted, options);
    basic_echo echo{session, out, texts};
    return console_run(&echo, basic_calculation(in, options), basic_steps_kind(options), in, out,
                       session, texts);
}
