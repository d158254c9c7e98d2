#include "step_words.h"

#include "faults.h"
#include "numbers.h"

#include <algorithm>

namespace {

const std::string &word(const text_set *texts, text_id id)
{
    return text_get(texts, id);
}

// The bytes of the symbol that starts `text` in the encoding: a character,
// or a run of bytes that make none (text_char_at).
size_t character_size(std::string_view text, text_encoding encoding)
{
    return text_char_at(text, encoding).size;
}

// One character of an expression's text as it is shown, in `shown`; how
// many bytes it took.
size_t show_character(std::string_view text, const text_set *texts, std::string *shown)
{
    char c = text[0];
    if (c == '\n' || c == '\r') {
        *shown += word(texts, text_steps_line_break);
        return c == '\r' && text.size() > 1 && text[1] == '\n' ? 2 : 1;
    }
    if (c == ' ') {
        *shown += ' ';
        return 1;
    }
    text_char ch = text_char_at(text, texts->encoding);
    if (ch.valid && ch.size > 1) {
        shown->append(text.substr(0, ch.size));
        return ch.size;
    }
    for (char byte : text.substr(0, ch.size))
        *shown += step_symbol(static_cast<unsigned char>(byte));
    return ch.size;
}

std::string end_words(const text_set *texts, expression_end how)
{
    return word(texts, end_texts_of(how).steps);
}

// A fault's row: where it is, what stands there, and why, in the sentence
// the diagnostics have for it where the calculator said what it wanted.
std::string fault_words(const step_record *record, const step_row *row, const text_set *texts)
{
    uint64_t at = row->found_heard ? row->found.at : row->at;
    fault_place place = fault_locate(record->text, {}, at,
                                     row->found_heard && row->found.bad_number, texts->encoding);
    std::string_view symbol = place.symbol;
    std::string why = end_words(texts, row->fault);
    if (row->found_heard) {
        calculator_kind calculator = record->pass == step_pass::one_pass
                                         ? calculator_kind::advanced
                                         : calculator_kind::basic;
        why = fault_why(calculator, fault_classify(calculator, row->found, symbol, texts->encoding),
                        symbol, texts);
    }
    if (symbol.empty())
        return text_fill(word(texts, text_words_fault_at_end), {why});
    std::string what;
    show_character(symbol, texts, &what);
    return text_fill(word(texts, text_words_fault), {std::to_string(place.character), what, why});
}

}  // namespace

std::string step_symbol(int c)
{
    if (c > ' ' && c < 0x7F)
        return std::string(1, static_cast<char>(c));
    switch (c) {
    case '\n': return "\\n";
    case '\t': return "\\t";
    case '\r': return "\\r";
    }
    const char *hex = "0123456789ABCDEF";
    unsigned char byte = static_cast<unsigned char>(c);
    return {'\\', 'x', hex[byte >> 4], hex[byte & 0xF]};
}

std::string step_number(int32_t value)
{
    return number_shortest(value);
}

std::string step_number(double value)
{
    return number_shortest(value);
}

std::string step_operand(const step_record *record, double value)
{
    return record->integers ? step_number(static_cast<int32_t>(value)) : step_number(value);
}

std::string step_operation(const step_record *record, const step_row *row)
{
    std::string operation = step_operand(record, row->a);
    operation += static_cast<char>(row->symbol);
    operation += step_operand(record, row->b);
    if (row->has_result) {
        operation += '=';
        operation += step_operand(record, row->result);
    }
    return operation;
}

std::string step_text_shown(std::string_view text, const text_set *texts, size_t max,
                            bool from_end)
{
    std::string shown;
    size_t characters = 0;
    if (from_end) {
        // The start of the last `max` characters, found from the front: a
        // GBK character cannot be told from its end.
        std::vector<size_t> starts;
        for (size_t at = 0; at < text.size();) {
            starts.push_back(at);
            at += text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n'
                ? 2
                : character_size(text.substr(at), texts->encoding);
        }
        if (starts.size() > max) {
            shown = word(texts, text_steps_ellipsis);
            text.remove_prefix(starts[starts.size() - max]);
        }
    }
    while (!text.empty() && characters < max) {
        text.remove_prefix(show_character(text, texts, &shown));
        characters++;
    }
    if (!text.empty())
        shown += word(texts, text_steps_ellipsis);
    return shown;
}

std::string step_input(const step_record *record, const step_row *row, const text_set *texts)
{
    std::string_view text = record->text;
    if (row->at >= text.size())
        return "";
    return step_text_shown(text.substr(row->at), texts, step_input_max);
}

std::string step_current(const step_record *record, const step_row *row, const text_set *texts)
{
    std::string_view text = record->text;
    if (row->at >= text.size())
        return "";
    text.remove_prefix(row->at);
    size_t size = row->read > 0 ? row->read : character_size(text, texts->encoding);
    std::string shown;
    for (text = text.substr(0, size); !text.empty();)
        text.remove_prefix(show_character(text, texts, &shown));
    return shown;
}

std::string step_done(const step_record *record, const step_row *row, const text_set *texts)
{
    std::string_view text = record->text;
    return step_text_shown(text.substr(0, std::min<size_t>(row->at, text.size())), texts,
                           step_input_max, true);
}

std::string step_words(const step_record *record, const step_row *row, const text_set *texts)
{
    auto symbol = [row] { return step_symbol(row->symbol); };
    switch (row->kind) {
    case action_kind::operand_pushed:
        return text_fill(word(texts, text_words_operand_pushed),
                         {step_operand(record, row->value)});
    case action_kind::operand_emitted:
        return text_fill(word(texts, text_words_operand_emitted), {symbol()});
    case action_kind::operator_pushed:
        return text_fill(word(texts, text_words_operator_pushed), {symbol()});
    case action_kind::operator_applied:
        return text_fill(word(texts, text_words_operator_applied),
                         {symbol(), step_operation(record, row)});
    case action_kind::operator_emitted:
        return text_fill(word(texts, text_words_operator_emitted), {symbol()});
    case action_kind::operator_evaluated:
        if (!row->has_result)
            return text_fill(word(texts, text_words_fault_operation),
                             {step_operation(record, row), end_words(texts, row->fault)});
        return text_fill(word(texts, text_words_operator_evaluated), {step_operation(record, row)});
    case action_kind::parentheses_removed:
        return word(texts, text_words_parentheses_removed);
    case action_kind::end_met:
        return word(texts, row->at < record->text.size() ? text_words_end_met
                                                         : text_words_end_of_input);
    case action_kind::result_returned:
        return text_fill(word(texts, text_words_result_returned),
                         {step_operand(record, row->value)});
    case action_kind::fault:
        break;
    }
    return fault_words(record, row, texts);
}

std::string step_ops_cell(const step_stack<int32_t> *stack, const text_set *texts)
{
    std::string cell = stack->below > 0 ? word(texts, text_steps_ellipsis) : "";
    for (int32_t op : stack->entries) {
        if (!cell.empty())
            cell += ' ';
        cell += step_symbol(op);
    }
    return cell;
}

std::string step_operands_cell(const step_record *record, const step_stack<double> *stack,
                               const text_set *texts)
{
    std::string cell = stack->below > 0 ? word(texts, text_steps_ellipsis) : "";
    for (double value : stack->entries) {
        if (!cell.empty())
            cell += ' ';
        cell += step_operand(record, value);
    }
    return cell;
}

std::string step_postfix_cell(const step_record *record, const step_row *row)
{
    std::string cell;
    for (size_t i = 0; i < row->postfix && i < record->postfix.size(); i++) {
        if (!cell.empty())
            cell += ' ';
        cell += step_symbol(static_cast<unsigned char>(record->postfix[i]));
    }
    return cell;
}

std::vector<std::string> step_headings(const step_record *record, const text_set *texts)
{
    auto w = [texts](text_id id) { return word(texts, id); };
    switch (record->pass) {
    case step_pass::one_pass:
        return {w(text_steps_step), w(text_steps_operator_stack), w(text_steps_operand_stack),
                w(text_steps_input), w(text_steps_action)};
    case step_pass::conversion:
        return {w(text_steps_step), w(text_steps_operator_stack), w(text_steps_postfix),
                w(text_steps_input), w(text_steps_action)};
    case step_pass::evaluation:
        break;
    }
    return {w(text_steps_step), w(text_steps_operand_stack), w(text_steps_unread),
            w(text_steps_action)};
}

std::string step_title(const step_record *record, const text_set *texts)
{
    switch (record->pass) {
    case step_pass::conversion: return word(texts, text_steps_conversion);
    case step_pass::evaluation: return word(texts, text_steps_evaluation);
    default: return "";
    }
}

std::vector<std::string> step_cells(const step_record *record, const step_row *row,
                                    const text_set *texts)
{
    std::string number = std::to_string(row->number);
    switch (record->pass) {
    case step_pass::one_pass:
        return {number, step_ops_cell(&row->ops, texts),
                step_operands_cell(record, &row->operands, texts),
                step_input(record, row, texts), step_words(record, row, texts)};
    case step_pass::conversion:
        return {number, step_ops_cell(&row->ops, texts), step_postfix_cell(record, row),
                step_input(record, row, texts), step_words(record, row, texts)};
    case step_pass::evaluation:
        break;
    }
    return {number, step_operands_cell(record, &row->operands, texts),
            step_input(record, row, texts), step_words(record, row, texts)};
}

std::string step_ending(const step_record *record, const text_set *texts)
{
    if (!record->ended)
        return "";
    std::string ending = end_words(texts, record->end);
    if (record->end == expression_end::result)
        ending += step_operand(record, record->result);
    return ending;
}

std::string step_left_out(const step_record *record, const text_set *texts)
{
    return word(texts, text_steps_left_out) + std::to_string(record->left_out);
}
