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
