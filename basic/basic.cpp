#include "basic.h"

#include "apply.h"
#include "basic_steps.h"
#include "convert.h"
#include "basic_passes.h"

#include <cstdint>
#include <cstdio>
#include <new>
#include <string>

namespace {

int out_of_memory(const text_set *texts)
{
    std::fputs(text_get(texts, text_out_of_memory).c_str(), stderr);
    return 1;
}

// The result line, or the message in its place; returns the exit status.
int answer(writer *out, const text_set *texts, bool divided_by_zero, int32_t result)
{
    if (divided_by_zero) {
        writer_put(out, text_get(texts, text_division_by_zero));
        return 1;
    }
    writer_put(out, text_get(texts, text_basic_result));
    writer_put_int(out, result);
    return 0;
}

// As basic_run, and then the tables of the steps.
int run_with_steps(reader *in, writer *out, const text_set *texts, const run_options *options)
{
    basic_steps steps;
    basic_steps_start(&steps, texts);
    std::string postfix;
    if (!basic_steps_read_and_convert(&steps, in, out, &postfix))
        return out_of_memory(texts);
    int32_t result;
    bool divided_by_zero = !basic_steps_evaluate(&steps, postfix, &result);
    int status = answer(out, texts, divided_by_zero, result);
    if (!basic_steps_show(&steps, out, options, divided_by_zero, result))
        return out_of_memory(texts);
    return status;
}

}  // namespace

int basic_run(reader *in, writer *out, const text_set *texts, const run_options *options)
{
    if (options->steps)
        return run_with_steps(in, out, texts, options);
    std::string postfix;
    if (!read_and_convert<false>(in, out, &postfix, nullptr))
        return out_of_memory(texts);
    int32_t result;
    bool divided_by_zero = !evaluate<false>(postfix, &result, nullptr);
    return answer(out, texts, divided_by_zero, result);
}
