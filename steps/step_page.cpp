#include "step_page.h"

#include "step_words.h"

#include <cstdio>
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

// A stack bottom to top, the entries left out below as the ellipsis.
template <typename T, typename Entry>
std::vector<std::string> entries_of(const step_stack<T> *stack, const text_set *texts,
                                    Entry entry)
{
    std::vector<std::string> entries;
    if (stack->below > 0)
        entries.push_back(text_get(texts, text_steps_ellipsis));
    for (T value : stack->entries)
        entries.push_back(entry(value));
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
    const std::string &ellipsis = text_get(texts, text_steps_ellipsis);
    // The one pass's postfix form: its operands and operators in the order
    // they were pushed and carried out.
    std::vector<std::string> postfix;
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
        put_strings(&json, step_cells(record, row, texts));
        put_key(&json, "ops");
        if (ops)
            put_strings(&json, entries_of(&row->ops, texts, step_symbol));
        else
            json += "null";
        put_key(&json, "operands");
        if (operands)
            put_strings(&json, entries_of(&row->operands, texts, [record](double value) {
                            return step_operand(record, value);
                        }));
        else
            json += "null";
        put_key(&json, "postfix");
        if (one_pass) {
            bool cut = record->left_out > 0 && r + 1 == record->rows.size();
            std::vector<std::string> shown = postfix;
            if (cut)
                shown.push_back(ellipsis);
            put_strings(&json, shown);
            if (row->kind == action_kind::operand_pushed)
                postfix.push_back(step_operand(record, row->value));
            else if (row->kind == action_kind::operator_applied)
                postfix.push_back(step_symbol(row->symbol));
        } else if (record->pass == step_pass::conversion) {
            std::vector<std::string> shown;
            for (size_t i = 0; i < row->postfix && i < record->postfix.size(); i++)
                shown.push_back(step_symbol(static_cast<unsigned char>(record->postfix[i])));
            put_strings(&json, shown);
        } else {
            json += "null";
        }
        put_key(&json, "done");
        put_string(&json, step_done(record, row, texts));
        put_key(&json, "current");
        put_string(&json, step_current(record, row, texts));
        put_key(&json, "rest");
        std::string rest = step_input(record, row, texts);
        std::string current = step_current(record, row, texts);
        put_string(&json, rest.substr(std::min(rest.size(), current.size())));
        // The row's words, as its action cell says them, and the sentence
        // of the page's drawing: those words, numbered as the table numbers
        // the row.
        std::string words = step_words(record, row, texts);
        put_key(&json, "words");
        put_string(&json, words);
        put_key(&json, "say");
        put_string(&json, text_fill(text_get(texts, text_words_step),
                                    {std::to_string(row->number), words}));
        json += '}';
    }
    json += ']';
    put_key(&json, "noteBefore");
    json += std::to_string(record->left_out > 0 ? record->rows.size() - 1 : record->rows.size());
    put_key(&json, "note");
    put_string(&json, record->left_out > 0 ? step_left_out(record, texts) : "");
    put_key(&json, "ending");
    put_string(&json, step_ending(record, texts));
    json += '}';
    return json;
}
