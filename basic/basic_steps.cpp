// The basic calculator with the record of its steps, in the method wanted.
#include "basic_echo.h"
#include "basic_front.h"

int basic_run_steps(reader *in, writer *out, console_session *session, const text_set *texts,
                    const steps_wanted *wanted, const run_options *options)
{
    basic_echo echo{session, out, texts};
    return console_run_steps<int32_t>(&echo, basic_calculation(in, options),
                                      basic_steps_kind(options), in, out, session, texts, wanted);
}
