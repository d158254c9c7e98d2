#include "step_page.h"

#include "step_text.h"
#include "step_words.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace {

void put_string(std::string *json, std::string_view text)
{
    *json += '"';
    for (char c : text) {
        if (c == '"' || c == '\\') {
            *json += '\\';
            *json += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04X", static_cast<unsigned char>(c));
            *json += code;
        } else {
            *json += c;
        }
    }
    *json += '"';
}

void put_strings(std::string *json, const std::vector<std::string> &texts)
{
    *json += '[';
    for (size_t i = 0; i < texts.size(); i++) {
        if (i > 0)
            *json += ',';
        put_string(json, texts[i]);
    }
    *json += ']';
}

void put_key(std::string *json, const char *key)
{
    *json += ",\"";
    *json += key;
    *json += "\":";
}

// A list's entries in order, the ellipsis first where entries before them
// are left out.
std::vector<std::string> list_strings(const step_cell &list, const text_set *texts)
{
    std::vector<std::string> entries;
    if (list.cut)
        entries.push_back(text_get(texts, text_steps_ellipsis));
    for (const step_run &entry : list.runs)
        entries.emplace_back(step_run_text(&list, entry));
    return entries;
}

// The names the page knows an action and a pass by, as in the enums.
const char *action_name(action_kind kind)
{
    switch (kind) {
    case action_kind::operand_pushed: return "operand_pushed";
    case action_kind::operand_emitted: return "operand_emitted";
    case action_kind::operator_pushed: return "operator_pushed";
    case action_kind::operator_applied: return "operator_applied";
    case action_kind::operator_emitted: return "operator_emitted";
    case action_kind::operator_evaluated: return "operator_evaluated";
    case action_kind::parentheses_removed: return "parentheses_removed";
    case action_kind::end_met: return "end_met";
    case action_kind::result_returned: return "result_returned";
    case action_kind::fault: return "fault";
    }
    return "";
}

const char *pass_name(step_pass pass)
{
    switch (pass) {
    case step_pass::one_pass: return "one_pass";
    case step_pass::conversion: return "conversion";
    default: return "evaluation";
    }
}

// A text filled with the values, without the spaces that an empty one,
// a value left unsaid, leaves at its ends.
std::string said(const text_set *texts, text_id id,
                 std::initializer_list<std::string_view> values = {})
{
    std::string text = text_fill(text_get(texts, id), values);
    size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos)
        return {};
    return text.substr(start, text.find_last_not_of(' ') + 1 - start);
}

// What a row's action starts from, as the practice says it: the current
// symbol, the operator stack's top and the operand stack's top, where the
// pass has them.
struct row_start {
    std::string symbol, top, value;
    const char *end_mark;  // the expression's: '#' in integers, '=' in reals
    int32_t top_op;       // or 0
    unsigned char at;     // the current symbol's first byte, or 0 at the end
};

row_start start_of(const step_record *record, const step_row *row, const text_set *texts)
{
    row_start start{step_input_of(record, row, texts).current, "", "",
                    record->integers ? "#" : "=", 0, 0};
    if (record->pass != step_pass::evaluation && !row->ops.entries.empty()) {
        start.top_op = row->ops.entries.back();
        start.top = step_symbol(start.top_op);
    }
    if (record->pass != step_pass::conversion && !row->operands.entries.empty())
        start.value = step_operand(record, row->operands.entries.back());
    if (row->at < record->text.size())
        start.at = static_cast<unsigned char>(record->text[row->at]);
    return start;
}

// Why the row's action is the right one, in one sentence: what a wrong
// answer is told. Which of two operators ranks first is the record's: the
// action taken says it.
std::string why_right(const step_row *row, const row_start &s, const std::string &words,
                      const text_set *texts)
{
    const std::string &verb = text_get(texts, row->kind == action_kind::operator_emitted
                                                  ? text_practice_verb_emitted
                                                  : text_practice_verb_applied);
    switch (row->kind) {
    case action_kind::operand_pushed:
        return said(texts, text_why_operand_pushed, {s.symbol});
    case action_kind::operand_emitted:
        return said(texts, text_why_operand_emitted, {s.symbol});
    case action_kind::operator_pushed:
        if (row->symbol == '(')
            return said(texts, text_why_open_pushed);
        if (s.top_op == '(')
            return said(texts, text_why_pushed_after_open, {s.symbol});
        if (s.top_op == '#' || s.top_op == 0)
            return said(texts, text_why_pushed_on_bottom, {s.symbol});
        return said(texts, text_why_pushed_outranks, {s.symbol, s.top, s.symbol, s.top});
    case action_kind::operator_applied:
    case action_kind::operator_emitted:
        if (s.at == ')')
            return said(texts, text_why_let_out_by_close, {s.top, verb});
        if (s.at == '=' || s.at == '#')
            return said(texts, text_why_let_out_by_end, {s.symbol, s.top, verb});
        return said(texts, text_why_let_out_by_rank, {s.top, s.symbol, s.top, verb, s.symbol});
    case action_kind::parentheses_removed:
        return said(texts, text_why_parentheses_removed);
    case action_kind::operator_evaluated:
        return said(texts, text_why_operator_evaluated, {s.symbol});
    case action_kind::end_met:
        return said(texts, text_why_end_met, {s.symbol});
    case action_kind::result_returned:
        return said(texts, text_why_result_returned, {s.value});
    default:
        return said(texts, text_why_fault, {words});
    }
}

// An action as a choice of the practice: in the words the tables use, on
// the row's symbol or the operator stack's top; what an operator carried
// out gives is left unsaid, as it would tell the answer.
std::string choice_label(action_kind kind, const row_start &s, const text_set *texts)
{
    switch (kind) {
    case action_kind::operand_pushed: return said(texts, text_words_operand_pushed, {s.symbol});
    case action_kind::operand_emitted: return said(texts, text_words_operand_emitted, {s.symbol});
    case action_kind::operator_pushed: return said(texts, text_words_operator_pushed, {s.symbol});
    case action_kind::operator_applied:
        return said(texts, text_words_operator_applied, {s.top, ""});
    case action_kind::operator_emitted: return said(texts, text_words_operator_emitted, {s.top});
    case action_kind::operator_evaluated:
        return said(texts, text_words_operator_evaluated, {s.symbol});
    case action_kind::parentheses_removed: return said(texts, text_words_parentheses_removed);
    case action_kind::end_met: return said(texts, text_words_end_met, {s.end_mark});
    case action_kind::result_returned: return said(texts, text_words_result_returned, {""});
    case action_kind::fault: return said(texts, text_practice_fault);
    }
    return "";
}

// The actions a table's rows offer to choose from: those of its pass.
std::vector<action_kind> pass_actions(step_pass pass)
{
    using enum action_kind;
    switch (pass) {
    case step_pass::one_pass:
        return {operand_pushed, operator_pushed, operator_applied, parentheses_removed,
                result_returned, fault};
    case step_pass::conversion:
        return {operand_emitted, operator_pushed, operator_emitted, parentheses_removed, end_met,
                fault};
    default:
        return {operand_pushed, operator_evaluated, result_returned, fault};
    }
}

// The row's choices, each action with its label (the row's own action
// among them), and why its action is the right one.
void put_practice(std::string *json, const step_record *record, const step_row *row,
                  const std::string &words, const text_set *texts)
{
    row_start start = start_of(record, row, texts);
    std::vector<action_kind> kinds = pass_actions(record->pass);
    if (std::find(kinds.begin(), kinds.end(), row->kind) == kinds.end())
        kinds.push_back(row->kind);
    put_key(json, "choices");
    *json += '[';
    for (size_t k = 0; k < kinds.size(); k++) {
        if (k > 0)
            *json += ',';
        *json += "{\"kind\":";
        put_string(json, action_name(kinds[k]));
        put_key(json, "label");
        put_string(json, choice_label(kinds[k], start, texts));
        *json += '}';
    }
    *json += ']';
    put_key(json, "why");
    put_string(json, why_right(row, start, words, texts));
}

}  // namespace

std::string step_page_data(const step_record *record, const text_set *texts)
{
    std::string json = "{\"title\":";
    put_string(&json, step_title(record, texts));
    put_key(&json, "headings");
    put_strings(&json, step_headings(record, texts));
    put_key(&json, "pass");
    put_string(&json, pass_name(record->pass));
    put_key(&json, "names");
    put_strings(&json, {text_get(texts, text_steps_operator_stack),
                        text_get(texts, text_steps_operand_stack),
                        text_get(texts, text_steps_postfix)});
    bool one_pass = record->pass == step_pass::one_pass;
    bool ops = record->pass != step_pass::evaluation;
    bool operands = record->pass != step_pass::conversion;
    step_cell postfix = step_postfix_list(record);
    put_key(&json, "rows");
    json += '[';
    for (size_t r = 0; r < record->rows.size(); r++) {
        const step_row *row = &record->rows[r];
        if (r > 0)
            json += ',';
        json += "{\"number\":" + std::to_string(row->number);
        put_key(&json, "kind");
        put_string(&json, action_name(row->kind));
        put_key(&json, "cells");
        std::vector<std::string> cells;
        for (const step_cell &cell : step_cells(record, row, &postfix, texts))
            cells.push_back(step_cell_text(&cell, texts));
        put_strings(&json, cells);
        put_key(&json, "ops");
        if (ops)
            put_strings(&json, list_strings(step_ops_list(&row->ops), texts));
        else
            json += "null";
        put_key(&json, "operands");
        if (operands)
            put_strings(&json, list_strings(step_operands_list(record, &row->operands), texts));
        else
            json += "null";
        put_key(&json, "postfix");
        if (record->pass != step_pass::evaluation) {
            std::vector<std::string> shown =
                list_strings(step_list_head(&postfix, row->postfix), texts);
            // Past the rows left out, the one pass's form is not all kept.
            if (one_pass && record->left_out > 0 && r + 1 == record->rows.size())
                shown.push_back(text_get(texts, text_steps_ellipsis));
            put_strings(&json, shown);
        } else {
            json += "null";
        }
        // The two symbols the row's action rests on, and how they stand
        // ("" where they cannot meet): for the relation's table.
        // And the comparison in words, beside the drawing's sentence.
        put_key(&json, "compared");
        if (row->compared.on_stack != 0) {
            std::string on_stack = step_symbol(row->compared.on_stack);
            std::string read = step_symbol(row->compared.read);
            std::string relation(row->compared.relation != 0 ? 1 : 0, row->compared.relation);
            put_strings(&json, {on_stack, read, relation});
            put_key(&json, "comparison");
            put_string(&json, relation.empty()
                                  ? said(texts, text_words_compared_none, {on_stack, read})
                                  : said(texts, text_words_compared,
                                         {on_stack, read, on_stack, relation, read}));
        } else {
            json += "null";
            put_key(&json, "comparison");
            put_string(&json, "");
        }
        put_key(&json, "done");
        put_string(&json, step_done(record, row, texts));
        step_input_shown input = step_input_of(record, row, texts);
        put_key(&json, "current");
        put_string(&json, input.current);
        put_key(&json, "rest");
        put_string(&json, input.rest);
        // The row's words, as its action cell says them, and the sentence
        // of the page's drawing: those words, numbered as the table numbers
        // the row.
        std::string words = step_words(record, row, texts);
        put_key(&json, "words");
        put_string(&json, words);
        put_key(&json, "say");
        put_string(&json, text_fill(text_get(texts, text_words_step),
                                    {std::to_string(row->number), words}));
        put_practice(&json, record, row, words, texts);
        json += '}';
    }
    json += ']';
    put_key(&json, "noteBefore");
    json += std::to_string(record->left_out > 0 ? record->rows.size() - 1 : record->rows.size());
    put_key(&json, "note");
    put_string(&json, record->left_out > 0 ? step_left_out(record, texts) : "");
    put_key(&json, "ending");
    put_string(&json, step_ending(record, texts));
    // What stands for the entries and the steps left out, in the drawing.
    put_key(&json, "ellipsis");
    put_string(&json, text_get(texts, text_steps_ellipsis));
    json += '}';
    return json;
}

std::string step_precedence_page_data(const text_set *texts)
{
    step_table table = step_precedence_table(texts);
    std::string json = "{\"title\":";
    put_string(&json, table.title);
    put_key(&json, "headings");
    put_strings(&json, table.headings);
    put_key(&json, "rows");
    json += '[';
    for (size_t r = 0; r < table.rows.size(); r++) {
        if (r > 0)
            json += ',';
        std::vector<std::string> cells;
        for (const step_cell &cell : table.rows[r])
            cells.push_back(step_cell_text(&cell, texts));
        put_strings(&json, cells);
    }
    json += ']';
    put_key(&json, "ending");
    put_string(&json, table.ending);
    json += '}';
    return json;
}
