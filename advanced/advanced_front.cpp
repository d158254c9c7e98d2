// The advanced calculator with its listeners: the echo, the diagnostics,
// and the record of the steps when they are asked for (advanced_steps.cpp).
#include "advanced.h"

#include "advanced_echo.h"
#include "advanced_front.h"

int advanced_run(reader *in, writer *out, console_session *session, const text_set *texts,
                 const steps_wanted *wanted, const run_options *)
{
    if (wanted != nullptr)
        return advanced_run_steps(in, out, session, texts, wanted);
    advanced_echo echo{session, out, texts};
    return console_run(&echo, advanced_calculation(in), advanced_steps_kind, in, out, session,
                       texts);
}
