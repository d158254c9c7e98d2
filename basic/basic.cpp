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

// The message of a malformed expression, or text_count for none.
text_id read_fault(basic_read how)
{
    switch (how) {
    case basic_read::wrong_symbol: return text_basic_wrong_symbol;
    case basic_read::unmatched_parenthesis: return text_basic_parentheses;
    case basic_read::incomplete: return text_basic_incomplete;
    default: return text_count;
    }
}

// The words that end the table of the conversion after that message.
text_id steps_fault(text_id message)
{
    return message == text_basic_wrong_symbol ? text_steps_wrong_symbol
         : message == text_basic_parentheses ? text_steps_parentheses
         : text_steps_incomplete;
}

// After the conversion: what follows the '#' is left for the next reader,
// and a fault ends the run, a malformed expression with its message in
// place of the result line. Returns its status, or -1 to go on.
int conversion_fault(reader *in, writer *out, const text_set *texts, basic_read how)
{
    reader_give_back(in);
    if (how == basic_read::out_of_memory)
        return report_fault(out, text_out_of_memory, texts);
    if (in->failed)
        return report_fault(out, text_read_failed, texts);
    if (how == basic_read::done)
        return -1;
    writer_put(out, text_get(texts, read_fault(how)));
    return 1;
}

// The result line, or what stands in its place; returns the exit status.
// The reader lets no operator through that finds fewer than two operands;
// were one refused all the same, no value would be made up for it.
int answer(writer *out, const text_set *texts, apply_result r, int32_t result)
{
    if (r == apply_result::out_of_memory)
        return report_fault(out, text_out_of_memory, texts);
    if (r == apply_result::division_by_zero) {
        writer_put(out, text_get(texts, text_division_by_zero));
        return 1;
    }
    if (r != apply_result::done) {
        writer_put(out, text_get(texts, text_basic_incomplete));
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
    basic_read how = basic_steps_read_and_convert(&steps, in, out, &postfix);
    int status = conversion_fault(in, out, texts, how);
    if (status >= 0) {
        text_id message = read_fault(how);
        if (message != text_count && !in->failed &&
            !basic_steps_show_fault(&steps, out, options, steps_fault(message)))
            return report_fault(out, text_out_of_memory, texts);
        return status;
    }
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
    // A person at a terminal is told what to type: the program has no prompt.
    if (in->at_terminal)
        std::fputs(text_get(texts, text_basic_hint).c_str(), stderr);
    if (options->steps)
        return run_with_steps(in, out, texts, options);
    std::string postfix;
    basic_read how = read_and_convert<false>(in, out, &postfix, nullptr);
    int status = conversion_fault(in, out, texts, how);
    if (status >= 0)
        return status;
    int32_t result;
    apply_result r = evaluate<false>(postfix, &result, nullptr);
    return answer(out, texts, r, result);
}
