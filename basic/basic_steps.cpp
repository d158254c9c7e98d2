#include "basic_steps.h"

#include "basic_passes.h"

#include <new>
#include <utility>

namespace {

const std::string &ellipsis(const basic_steps *steps)
{
    return text_get(steps->texts, text_steps_ellipsis);
}

// The symbols of a text, spaced, as a cell: the last of them behind the
// ellipsis when they are many.
std::string spaced(const basic_steps *steps, std::string_view text)
{
    size_t from = text.size(), size = 0;
    while (from > 0 && size <= steps->cell_max)
        size += step_symbol(text[--from]).size() + 1;
    std::string cell = from > 0 ? ellipsis(steps) : "";
    for (; from < text.size(); from++) {
        if (!cell.empty())
            cell += ' ';
        cell += step_symbol(text[from]);
    }
    return cell;
}

// The operators let out in this step are what it added to the postfix
// text, unless it read an operand.
void conversion_row(basic_steps *steps, std::string symbol, bool popped,
                    const stack_node<int32_t> *ops, std::string_view postfix, size_t step_start)
{
    step_table *table = &steps->conversion;
    if (step_table_left_out(table))
        return;
    step_table_add(table, {step_table_next_step(table), std::move(symbol),
                           popped ? spaced(steps, postfix.substr(step_start)) : "",
                           step_cell_stack(ops, step_symbol, ellipsis(steps), steps->cell_max),
                           spaced(steps, postfix)});
}

// `operation` is empty for an operand.
void evaluation_row(basic_steps *steps, char c, const std::string &operation,
                    const stack_node<int32_t> *operands)
{
    step_table *table = &steps->evaluation;
    auto number = [](int32_t value) { return step_number(value); };
    step_table_add(table, {step_table_next_step(table), step_symbol(c), operation,
                           step_cell_stack(operands, number, ellipsis(steps), steps->cell_max)});
}

}  // namespace

void basic_steps_start(basic_steps *steps, const text_set *texts, const run_options *options)
{
    auto word = [texts](text_id id) { return text_get(texts, id); };
    steps->texts = texts;
    steps->cell_max = options->tables != nullptr ? step_cell_max : step_cell_whole;
    steps->out_of_memory = false;
    try {
        step_table_start(&steps->conversion, word(text_steps_conversion),
                         {word(text_steps_step), word(text_steps_read), word(text_steps_popped),
                          word(text_steps_operator_stack), word(text_steps_postfix)}, 2, 1);
        step_table_start(&steps->evaluation, word(text_steps_evaluation),
                         {word(text_steps_step), word(text_steps_read),
                          word(text_steps_operation), word(text_steps_operand_stack)}, 2, 1);
    } catch (const std::bad_alloc &) {
        steps->out_of_memory = true;
    }
}

void basic_steps_conversion_row(basic_steps *steps, int c, const stack_node<int32_t> *ops,
                                std::string_view postfix, size_t step_start)
{
    bool popped = c == '(' || c == ')' || is_arithmetic_operator(c);
    conversion_row(steps, step_symbol(c), popped, ops, postfix, step_start);
}

// At the end of input the finish gets a row of its own only when it pops
// something; either way the table says why it stopped.
void basic_steps_conversion_end(basic_steps *steps, int c, const stack_node<int32_t> *ops,
                                std::string_view postfix, size_t step_start)
{
    if (c == '#' || step_start < postfix.size())
        conversion_row(steps, c == '#' ? "#" : "", true, ops, postfix, step_start);
    if (c != '#')
        steps->conversion.ending = text_get(steps->texts, text_steps_end_of_input);
}

void basic_steps_operand_row(basic_steps *steps, char c, const stack_node<int32_t> *operands)
{
    if (step_table_left_out(&steps->evaluation))
        return;
    try {
        evaluation_row(steps, c, "", operands);
    } catch (const std::bad_alloc &) {
        steps->out_of_memory = true;
    }
}

apply_result basic_steps_apply(basic_steps *steps, link_stack<int32_t> *operands, char c)
{
    applied<int32_t> seen{};
    apply_result r = apply_operator(operands, c, &seen);
    if (step_table_left_out(&steps->evaluation))
        return r;
    try {
        bool divided_by_zero = r == apply_result::division_by_zero;
        evaluation_row(steps, c,
                       step_operation(step_number(seen.a), c, step_number(seen.b),
                                      divided_by_zero ? "" : step_number(seen.result)),
                       operands->top);
    } catch (const std::bad_alloc &) {
        steps->out_of_memory = true;
    }
    return r;
}

basic_read basic_steps_read_and_convert(basic_steps *steps, reader *in, writer *out,
                                        std::string *postfix)
{
    return read_and_convert<true>(in, out, postfix, steps);
}

apply_result basic_steps_evaluate(basic_steps *steps, const std::string &postfix,
                                  int32_t *result)
{
    return evaluate<true>(postfix, result, steps);
}

namespace {

// The tables after the output, or to the caller that keeps them: the
// conversion's, and the evaluation's when there was one.
bool show(basic_steps *steps, writer *out, const run_options *options, bool evaluated)
{
    const text_set *texts = steps->texts;
    if (options->tables != nullptr) {
        options->tables->push_back(std::move(steps->conversion));
        if (evaluated)
            options->tables->push_back(std::move(steps->evaluation));
        return true;
    }
    int width = run_line_width(options);
    writer_put(out, "\n\n");
    step_table_write(out, &steps->conversion, texts, options->format, width);
    if (evaluated) {
        writer_put_char(out, '\n');
        step_table_write(out, &steps->evaluation, texts, options->format, width);
    }
    return true;
}

}  // namespace

bool basic_steps_show(basic_steps *steps, writer *out, const run_options *options,
                      apply_result r, int32_t result)
{
    const text_set *texts = steps->texts;
    if (steps->out_of_memory)
        return false;
    try {
        steps->evaluation.ending = r == apply_result::division_by_zero
            ? text_get(texts, text_steps_division_by_zero)
            : text_get(texts, text_steps_result) + step_number(result);
        return show(steps, out, options, true);
    } catch (const std::bad_alloc &) {
        return false;
    }
}

bool basic_steps_show_fault(basic_steps *steps, writer *out, const run_options *options,
                            text_id why)
{
    if (steps->out_of_memory)
        return false;
    try {
        steps->conversion.ending = text_get(steps->texts, why);
        return show(steps, out, options, false);
    } catch (const std::bad_alloc &) {
        return false;
    }
}
