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

// After the conversion: what follows the '#' is left for the next reader,
// and a fault ends the run. Returns its status, or -1 to go on.
int conversion_fault(reader *in, writer *out, const text_set *texts, bool stored)
{
    reader_give_back(in);
    if (!stored)
        return report_fault(out, text_out_of_memory, texts);
    if (in->failed)
        return report_fault(out, text_read_failed, texts);
    return -1;
}

// The result line, or what stands in its place; returns the exit status.
int answer(writer *out, const text_set *texts, apply_result r, int32_t result)
{
    if (r == apply_result::out_of_memory)
        return report_fault(out, text_out_of_memory, texts);
    if (r == apply_result::division_by_zero) {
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
    basic_steps_start(&steps, texts, options);
    std::string postfix;
    bool stored = basic_steps_read_and_convert(&steps, in, out, &postfix);
    int status = conversion_fault(in, out, texts, stored);
    if (status >= 0)
        return status;
    int32_t result;
    apply_result r = basic_steps_evaluate(&steps, postfix, &result);
    status = answer(out, texts, r, result);
    if (r != apply_result::out_of_memory && !basic_steps_show(&steps, out, options, r, result))
        return report_fault(out, text_out_of_memory, texts);
    return status;
}

}  // namespace

int basic_run(reader *in, writer *out, const text_set *texts, const run_options *options)
{
    if (options->steps)
        return run_with_steps(in, out, texts, options);
    std::string postfix;
    bool stored = read_and_convert<false>(in, out, &postfix, nullptr);
    int status = conversion_fault(in, out, texts, stored);
    if (status >= 0)
        return status;
    int32_t result;
    apply_result r = evaluate<false>(postfix, &result, nullptr);
    return answer(out, texts, r, result);
}
