#include "advanced_steps.h"

#include <new>
#include <utility>

namespace {

const std::string &ellipsis(const advanced_steps *steps)
{
    return text_get(steps->texts, text_steps_ellipsis);
}

// The postfix form is kept for a front end that keeps the tables and draws
// them; the console's tables, whole cells and all, have no use for it.
bool keeps_postfix(const advanced_steps *steps)
{
    return steps->cell_max != step_cell_whole;
}

}  // namespace

// Recording never throws: a row that cannot be kept marks the table, which
// is then not shown, and the calculator goes on as without it.
void advanced_steps_start(advanced_steps *steps, const text_set *texts,
                          const run_options *options)
{
    auto word = [texts](text_id id) { return text_get(texts, id); };
    steps->texts = texts;
    steps->cell_max = options->tables != nullptr ? step_cell_max : step_cell_whole;
    steps->applied.clear();
    steps->postfix.clear();
    steps->mid_line = false;
    steps->out_of_memory = false;
    try {
        step_table_start(&steps->table, "",
                         {word(text_steps_step), word(text_steps_read),
                          word(text_steps_popped_applied), word(text_steps_operator_stack),
                          word(text_steps_operand_stack)}, 2, 1);
    } catch (const std::bad_alloc &) {
        steps->out_of_memory = true;
    }
}

apply_result advanced_steps_apply(advanced_steps *steps, link_stack<double> *operands,
                                  int32_t op)
{
    applied<double> seen;
    apply_result r = apply_operator(operands, op, &seen);
    if (r != apply_result::done || step_table_full(&steps->table))
        return r;
    try {
        std::string operation = step_operation(step_number(seen.a), op, step_number(seen.b),
                                               step_number(seen.result));
        step_cell_add(&steps->applied, operation, ellipsis(steps), steps->cell_max);
        if (keeps_postfix(steps))
            step_cell_add(&steps->postfix, step_symbol(op), ellipsis(steps), steps->cell_max);
    } catch (const std::bad_alloc &) {
        steps->out_of_memory = true;
    }
    return r;
}

void advanced_steps_operand(advanced_steps *steps, double value)
{
    if (!keeps_postfix(steps) || step_table_full(&steps->table))
        return;
    try {
        step_cell_add(&steps->postfix, step_number(value), ellipsis(steps), steps->cell_max);
    } catch (const std::bad_alloc &) {
        steps->out_of_memory = true;
    }
}

void advanced_steps_row(advanced_steps *steps, std::string symbol, const operator_stack *ops,
                        const link_stack<double> *operands)
{
    if (step_table_left_out(&steps->table))
        return;
    try {
        step_table *table = &steps->table;
        auto number = [](double value) { return step_number(value); };
        step_table_add(table, {step_table_next_step(table),
                               std::move(symbol), steps->applied,
                               step_cell_stack(ops->top, step_symbol, ellipsis(steps),
                                               steps->cell_max),
                               step_cell_stack(operands->top, number, ellipsis(steps),
                                               steps->cell_max)});
        if (keeps_postfix(steps))
            table->postfix.push_back(steps->postfix);
        steps->applied.clear();
    } catch (const std::bad_alloc &) {
        steps->out_of_memory = true;
    }
}

void advanced_steps_end(advanced_steps *steps, text_id why, double result, bool mid_line)
{
    try {
        steps->table.ending = text_get(steps->texts, why);
        if (why == text_steps_result)
            steps->table.ending += step_number(result);
        steps->mid_line = mid_line;
    } catch (const std::bad_alloc &) {
        steps->out_of_memory = true;
    }
}

bool advanced_steps_show(advanced_steps *steps, writer *out, const run_options *options)
{
    if (steps->out_of_memory)
        return false;
    if (steps->table.rows.empty() && steps->table.rows_left_out == 0)
        return true;
    try {
        if (options->tables != nullptr) {
            options->tables->push_back(std::move(steps->table));
            return true;
        }
        writer_put(out, steps->mid_line ? "\n\n" : "\n");
        step_table_write(out, &steps->table, steps->texts, options->format,
                         run_line_width(options));
    } catch (const std::bad_alloc &) {
        return false;
    }
    return true;
}
