// The advanced calculator with the record of its steps, in the method wanted.
#include "advanced_echo.h"
#include "advanced_front.h"

int advanced_run_steps(reader *in, writer *out, console_session *session, const text_set *texts,
                       const steps_wanted *wanted)
{
    advanced_echo echo{session, out, texts};
    return console_run_steps<double>(&echo, advanced_calculation(in), advanced_steps_kind, in,
                                     out, session, texts, wanted);
}
