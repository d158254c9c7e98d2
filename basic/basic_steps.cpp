#include "basic_steps.h"

#include "convert.h"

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
    size_t from = text.size();
    auto earlier = [text, &from](std::string *symbol) {
        if (from == 0)
            return false;
        *symbol = step_symbol(text[--from]);
        return true;
    };
    return step_cell_last(earlier, ellipsis(steps), steps->sink->cell_max);
}

// The operators let out in this step are what it added to the postfix
// text, unless it read an operand.
void conversion_row(basic_steps *steps, std::string symbol, bool popped,
                    const stack_node<int32_t> *ops)
{
    step_table *table = &steps->conversion;
    if (step_table_left_out(table))
        return;
    std::string_view postfix = steps->postfix;
    step_table_add(table, {step_table_next_step(table), std::move(symbol),
                           popped ? spaced(steps, postfix.substr(steps->step_start)) : "",
                           step_cell_stack(ops, step_symbol, ellipsis(steps),
                                           steps->sink->cell_max),
                           spaced(steps, postfix)});
}

// At the '#' or the end of input (nothing read), after the finish if there
// was one: the finish gets a row of its own at the end of input only when
// it pops something.
void conversion_symbol(basic_steps *steps, const symbol_done<int32_t> &event)
{
    if (event.read.empty()) {
        if (steps->step_start < steps->postfix.size())
            conversion_row(steps, "", true, event.ops->top);
        return;
    }
    int c = static_cast<unsigned char>(event.read[0]);
    bool popped = c == '(' || c == ')' || c == '#' || is_arithmetic_operator(c);
    conversion_row(steps, step_symbol(c), popped, event.ops->top);
}

// `operation` is empty for an operand.
void evaluation_row(basic_steps *steps, char c, const stack_node<int32_t> *operands)
{
    step_table *table = &steps->evaluation;
    if (step_table_left_out(table))
        return;
    auto number = [](int32_t value) { return step_number(value); };
    step_table_add(table, {step_table_next_step(table), step_symbol(c), steps->operation,
                           step_cell_stack(operands, number, ellipsis(steps),
                                           steps->sink->cell_max)});
}

text_id fault_ending(expression_end how)
{
    return how == expression_end::wrong_symbol ? text_steps_wrong_symbol
         : how == expression_end::unmatched_parenthesis ? text_steps_parentheses
         : text_steps_incomplete;
}

// The tables to the sink: the conversion's, and the evaluation's when
// there was one.
void show(basic_steps *steps, bool evaluated)
{
    step_sink_take(steps->sink, &steps->conversion);
    if (evaluated)
        step_sink_take(steps->sink, &steps->evaluation);
}

}  // namespace

void basic_steps_start(basic_steps *steps, const text_set *texts, const step_sink *sink)
{
    auto word = [texts](text_id id) { return text_get(texts, id); };
    steps->texts = texts;
    steps->sink = sink;
    steps->step_start = 0;
    steps->evaluating = false;
    step_table_start(&steps->conversion, word(text_steps_conversion),
                     {word(text_steps_step), word(text_steps_read), word(text_steps_popped),
                      word(text_steps_operator_stack), word(text_steps_postfix)}, 2, 1);
    step_table_start(&steps->evaluation, word(text_steps_evaluation),
                     {word(text_steps_step), word(text_steps_read),
                      word(text_steps_operation), word(text_steps_operand_stack)}, 2, 1);
}

void listen(basic_steps *steps, const number_read<int32_t> &event)
{
    steps->postfix += event.symbol;
}

void listen(basic_steps *steps, const operator_emitted &event)
{
    steps->postfix += static_cast<char>(event.op);
}

void listen(basic_steps *steps, const symbol_done<int32_t> &event)
{
    if (steps->evaluating) {
        evaluation_row(steps, event.read[0], event.operands->top);
        steps->operation.clear();
    } else {
        conversion_symbol(steps, event);
        steps->step_start = steps->postfix.size();
    }
}

void listen(basic_steps *steps, const conversion_ended &event)
{
    if (event.how != expression_end::result) {
        steps->conversion.ending = text_get(steps->texts, fault_ending(event.how));
        show(steps, false);
        return;
    }
    if (event.end_of_input)
        steps->conversion.ending = text_get(steps->texts, text_steps_end_of_input);
    steps->evaluating = true;
}

void listen(basic_steps *steps, const operator_applied<int32_t> &event)
{
    if (step_table_full(&steps->evaluation))
        return;
    const applied<int32_t> &seen = event.seen;
    bool divided_by_zero = event.how == apply_result::division_by_zero;
    steps->operation = step_operation(step_number(seen.a), event.op, step_number(seen.b),
                                      divided_by_zero ? "" : step_number(seen.result));
}

void listen(basic_steps *steps, const expression_ended<int32_t> &event)
{
    steps->evaluation.ending = event.how == expression_end::division_by_zero
        ? text_get(steps->texts, text_steps_division_by_zero)
        : text_get(steps->texts, text_steps_result) + step_number(event.result);
    show(steps, true);
}
