// The basic calculator with its listeners: the echo, and the tables of
// steps when they are asked for.
#include "basic.h"

#include "basic_calculator.h"
#include "basic_echo.h"
#include "basic_steps.h"

int basic_run(reader *in, writer *out, const text_set *texts, const run_options *options)
{
    basic_echo echo{in, out, texts};
    if (!options->steps)
        return run_status(out, texts, basic_calculate(in, &echo));
    basic_steps steps;
    basic_steps_start(&steps, out, texts, options);
    listener_pair<basic_echo, basic_steps> both{&echo, &steps};
    return run_status(out, texts, basic_calculate(in, &both));
}
