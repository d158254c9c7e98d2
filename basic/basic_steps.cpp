#include "basic_steps.h"

#include <new>
#include <utility>

namespace {

const std::string &ellipsis(const basic_steps *steps)
{
    return text_get(steps->texts, text_steps_ellipsis);
}

std::string next_step(const step_table *table)
{
    return std::to_string(table->rows.size() + table->rows_left_out + 1);
}

void conversion_row(basic_steps *steps, std::string symbol, const operator_stack *ops)
{
    step_table *table = &steps->conversion;
    if (step_table_left_out(table))
        return;
    step_table_add(table, {next_step(table), std::move(symbol), steps->popped,
                           step_cell_stack(ops->top, step_symbol, ellipsis(steps)),
                           steps->postfix});
    steps->popped.clear();
}

}  // namespace

void basic_steps_start(basic_steps *steps, const text_set *texts)
{
    auto word = [texts](text_id id) { return text_get(texts, id); };
    steps->texts = texts;
    steps->out_of_memory = false;
    try {
        step_table_start(&steps->conversion, word(text_steps_conversion),
                         {word(text_steps_step), word(text_steps_read), word(text_steps_popped),
                          word(text_steps_operator_stack), word(text_steps_postfix)}, 2);
        step_table_start(&steps->evaluation, word(text_steps_evaluation),
                         {word(text_steps_step), word(text_steps_read),
                          word(text_steps_operation), word(text_steps_operand_stack)}, 2);
    } catch (const std::bad_alloc &) {
        steps->out_of_memory = true;
    }
}

void basic_steps_postfix(basic_steps *steps, int c, bool popped)
{
    if (step_table_full(&steps->conversion))
        return;
    if (popped)
        step_cell_add(&steps->popped, step_symbol(c), ellipsis(steps));
    step_cell_add(&steps->postfix, step_symbol(c), ellipsis(steps));
}

void basic_steps_conversion_row(basic_steps *steps, int c, const operator_stack *ops)
{
    conversion_row(steps, step_symbol(c), ops);
}

// At the end of input the finish gets a row of its own only when it pops
// something; either way the table says why it stopped.
void basic_steps_conversion_end(basic_steps *steps, int c, const operator_stack *ops)
{
    if (c == '#') {
        conversion_row(steps, "#", ops);
        return;
    }
    if (!steps->popped.empty())
        conversion_row(steps, "", ops);
    steps->conversion.ending = text_get(steps->texts, text_steps_end_of_input);
}

void basic_steps_evaluation_row(basic_steps *steps, char c, const applied<int32_t> *seen,
                                const link_stack<int32_t> *operands)
{
    if (step_table_left_out(&steps->evaluation))
        return;
    try {
        std::string operation;
        if (seen != nullptr) {
            bool divided_by_zero = c == '/' && seen->b == 0;
            operation = step_operation(step_number(seen->a), c, step_number(seen->b),
                                       divided_by_zero ? "" : step_number(seen->result));
        }
        step_table *table = &steps->evaluation;
        auto number = [](int32_t value) { return step_number(value); };
        step_table_add(table, {next_step(table), step_symbol(c), std::move(operation),
                               step_cell_stack(operands->top, number, ellipsis(steps))});
    } catch (const std::bad_alloc &) {
        steps->out_of_memory = true;
    }
}

bool basic_steps_show(basic_steps *steps, writer *out, const run_options *options,
                      bool divided_by_zero, int32_t result)
{
    const text_set *texts = steps->texts;
    if (steps->out_of_memory)
        return false;
    try {
        steps->evaluation.ending = divided_by_zero
            ? text_get(texts, text_steps_division_by_zero)
            : text_get(texts, text_steps_result) + step_number(result);
        if (options->tables != nullptr) {
            options->tables->push_back(std::move(steps->conversion));
            options->tables->push_back(std::move(steps->evaluation));
            return true;
        }
        writer_put(out, "\n\n");
        step_table_print(out, &steps->conversion, texts);
        writer_put_char(out, '\n');
        step_table_print(out, &steps->evaluation, texts);
    } catch (const std::bad_alloc &) {
        return false;
    }
    return true;
}
