#include "advanced_steps.h"

namespace {

const std::string &ellipsis(const advanced_steps *steps)
{
    return text_get(steps->texts, text_steps_ellipsis);
}

bool keeps_postfix(const advanced_steps *steps)
{
    return steps->sink->postfix_forms;
}

// Bytes as a symbol of a table.
std::string symbols_of(std::string_view text)
{
    std::string symbols;
    for (char c : text)
        symbols += step_symbol(c);
    return symbols;
}

text_id ending_of(expression_end how)
{
    switch (how) {
    case expression_end::result: return text_steps_result;
    case expression_end::unmatched_close: return text_steps_unmatched;
    case expression_end::unclosed_open: return text_steps_unclosed;
    case expression_end::incomplete: return text_steps_incomplete;
    default: return text_steps_wrong_symbol;
    }
}

// The table to the sink, after the expression's output. Nothing when
// nothing was read.
void show(advanced_steps *steps)
{
    if (steps->table.rows.empty() && steps->table.rows_left_out == 0)
        return;
    step_sink_take(steps->sink, &steps->table);
}

}  // namespace

void advanced_steps_start(advanced_steps *steps, const text_set *texts, const step_sink *sink)
{
    steps->texts = texts;
    steps->sink = sink;
}

void listen(advanced_steps *steps, const expression_started &)
{
    auto word = [steps](text_id id) { return text_get(steps->texts, id); };
    steps->applied.clear();
    steps->postfix.clear();
    step_table_start(&steps->table, "",
                     {word(text_steps_step), word(text_steps_read),
                      word(text_steps_popped_applied), word(text_steps_operator_stack),
                      word(text_steps_operand_stack)}, 2, 1);
}

// A number read: it goes on the postfix form.
void listen(advanced_steps *steps, const number_read<double> &event)
{
    if (!keeps_postfix(steps) || step_table_full(&steps->table))
        return;
    step_cell_add(&steps->postfix, step_number(event.value), ellipsis(steps),
                  steps->sink->cell_max);
}

void listen(advanced_steps *steps, const operator_applied<double> &event)
{
    if (event.how != apply_result::done || step_table_full(&steps->table))
        return;
    const applied<double> &seen = event.seen;
    std::string operation = step_operation(step_number(seen.a), event.op, step_number(seen.b),
                                           step_number(seen.result));
    step_cell_add(&steps->applied, operation, ellipsis(steps), steps->sink->cell_max);
    if (keeps_postfix(steps))
        step_cell_add(&steps->postfix, step_symbol(event.op), ellipsis(steps),
                      steps->sink->cell_max);
}

void listen(advanced_steps *steps, const symbol_done<double> &event)
{
    step_table *table = &steps->table;
    if (step_table_left_out(table))
        return;
    auto number = [](double value) { return step_number(value); };
    step_table_add(table, {step_table_next_step(table),
                           event.number != nullptr ? step_number(*event.number)
                                                   : symbols_of(event.read),
                           steps->applied,
                           step_cell_stack(event.ops->top, step_symbol, ellipsis(steps),
                                           steps->sink->cell_max),
                           step_cell_stack(event.operands->top, number, ellipsis(steps),
                                           steps->sink->cell_max)});
    if (keeps_postfix(steps))
        table->postfix.push_back(steps->postfix);
    steps->applied.clear();
}

void listen(advanced_steps *steps, const expression_ended<double> &event)
{
    if (event.how == expression_end::dropped)
        return;
    steps->table.ending = text_get(steps->texts, ending_of(event.how));
    if (event.how == expression_end::result)
        steps->table.ending += step_number(event.result);
    show(steps);
}
