/*
 * Turns a step record and its rows into the cells, headings, titles and notes of a step table.
 * step_cells makes a whole row: it joins the row's number, its stacks or the head of the postfix
 * list, the unread input and the action's words from step_words_cell. Wording is looked up by id
 * in the text_set, and fill puts values where a text holds "%s". Cells carry both text and runs,
 * whose byte offsets step_cell_add keeps in step; the ellipsis of a cut cell joins the text only
 * in step_cell_text. No state is kept between calls.
 */
#include "step_words.h"

#include "faults.h"
#include "numbers.h"

#include <algorithm>
#include <array>
#include <span>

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
    // `text` must not be empty, since its first byte is read at once; each caller tests for that
    // first.
    char c = text[0];
    if (c == '\n' || c == '\r') {
        *shown += word(texts, text_steps_line_break);
        // "\r\n" is one line break: one mark for two bytes. A lone '\r' or '\n' takes one byte.
        return c == '\r' && text.size() > 1 && text[1] == '\n' ? 2 : 1;
    }
    // Handled before step_symbol could see it, which would show a space as "\x20".
    if (c == ' ') {
        *shown += ' ';
        return 1;
    }
    text_char ch = text_char_at(text, texts->encoding);
    // A character of several bytes is copied whole. A single byte, or bytes that make no
    // character, go through step_symbol one by one, so a stray 0xFF shows as "\xFF".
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
    // `found` counts only where `found_heard` is set; otherwise the row's own position is used and
    // no bad number is assumed.
    uint64_t at = row->found_heard ? row->found.at : row->at;
    fault_place place = fault_locate(record->text, {}, at,
                                     row->found_heard && row->found.bad_number, texts->encoding);
    std::string_view symbol = place.symbol;
    // The general reason, replaced below by the more exact sentence when there are details to
    // classify.
    std::string why = end_words(texts, row->fault);
    if (row->found_heard) {
        // Either calculator may record either method: the arithmetic tells them apart.
        calculator_kind calculator = record->integers ? calculator_kind::basic
                                                      : calculator_kind::advanced;
        why = fault_why(calculator, fault_classify(calculator, row->found, symbol, texts->encoding),
                        symbol, texts);
    }
    // With no symbol there is no character to name, so this text takes the reason alone.
    if (symbol.empty())
        return text_fill(word(texts, text_words_fault_at_end), {why});
    std::string what;
    // One call, so only the first character of the symbol is shown, however long the symbol is.
    show_character(symbol, texts, &what);
    return text_fill(word(texts, text_words_fault), {std::to_string(place.character), what, why});
}

// Makes a text cell of exactly one run; an empty text still gets its run, of no bytes.
step_cell words(std::string_view text)
{
    step_cell cell{false, false, {}, {}};
    step_cell_add(&cell, text, false);
    return cell;
}

// A run to fill a text with.
struct part {
    // Only a view: the string behind it must live until fill has copied it into the cell.
    std::string_view text;
    bool entry;
    step_break breaks;
};

// The runs of a text with each "%s" replaced by the runs of the next of
// `values`, as text_fill fills a text.
step_cell fill(const std::string &text, std::initializer_list<std::span<const part>> values)
{
    step_cell cell{false, false, {}, {}};
    cell.text.reserve(text.size() + 32);
    cell.runs.reserve(8);
    size_t start = 0;
    for (std::span<const part> value : values) {
        // The search runs over `text`, not over the cell, so a "%s" inside a value is never
        // replaced.
        size_t at = text.find("%s", start);
        // Values beyond the last "%s" are dropped. A "%s" beyond the last value stays in the tail
        // as plain text.
        if (at == std::string::npos)
            break;
        // "a %s b" with the value "7" gives the runs "a ", "7" and " b". The test avoids an empty
        // run where the text starts with "%s" or two stand side by side.
        if (at > start)
            step_cell_add(&cell, std::string_view(text).substr(start, at - start), false);
        for (const part &run : value)
            step_cell_add(&cell, run.text, run.entry, run.breaks);
        start = at + 2;
    }
    if (start < text.size())
        step_cell_add(&cell, std::string_view(text).substr(start), false);
    return cell;
}

// An operation as "4-2=2", or as "1/0" when it has no result: a line may
// end after the operator and after '=', never inside an operand.
struct operation {
    // Strings of its own, because the runs made from an operation only view them.
    std::string a, b, result;
    char op;
    bool has_result;
};

operation operation_of(const step_record *record, const step_row *row)
{
    // The row's result is read only when it has one; otherwise the text stays empty and
    // operation_runs leaves it out.
    return {step_operand(record, row->a), step_operand(record, row->b),
            row->has_result ? step_operand(record, row->result) : "",
            static_cast<char>(row->symbol), row->has_result};
}

// The operation's runs in `runs`, which hold its texts while they are used.
std::span<const part> operation_runs(const operation *o, std::array<part, 5> *runs)
{
    *runs = {{{o->a, true, step_break::none},
              {std::string_view(&o->op, 1), true, step_break::after_operator},
              {o->b, true, step_break::none},
              {"=", true, step_break::after},
              {o->result, true, step_break::none}}};
    // "4-2=2" takes all five parts; "1/0" takes the first three, without '=' and result. The parts
    // view `o`, so both `o` and `runs` must outlive the span.
    return {runs->data(), o->has_result ? 5u : 3u};
}

}  // namespace

std::string step_symbol(int c)
{
    // The space is left out on purpose: it becomes "\x20", so that no symbol brings a space into a
    // list whose entries are parted by spaces.
    if (c > ' ' && c < 0x7F)
        return std::string(1, static_cast<char>(c));
    switch (c) {
    case '\n': return "\\n";
    case '\t': return "\\t";
    case '\r': return "\\r";
    }
    const char *hex = "0123456789ABCDEF";
    // Keeps the low byte only, so a negative `c` cannot index outside the digits: -1 becomes 0xFF.
    unsigned char byte = static_cast<unsigned char>(c);
    // The high half of the byte, then the low one: 0x1B gives 1 and 11, hence "\x1B".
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
    // A double holds every int32_t exactly, so the cast loses nothing as long as the value lies in
    // that range; it also picks the integer overload of step_number.
    return record->integers ? step_number(static_cast<int32_t>(value)) : step_number(value);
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
        // Must step just as show_character does, "\r\n" as one, or the characters counted here and
        // those shown below would differ.
        for (size_t at = 0; at < text.size();) {
            starts.push_back(at);
            at += text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n'
                ? 2
                : character_size(text.substr(at), texts->encoding);
        }
        // With 30 characters and a `max` of 24, starts[6] is where the shown part begins, and the
        // ellipsis goes in front.
        if (starts.size() > max) {
            shown = word(texts, text_steps_ellipsis);
            text.remove_prefix(starts[starts.size() - max]);
        }
    }
    while (!text.empty() && characters < max) {
        text.remove_prefix(show_character(text, texts, &shown));
        characters++;
    }
    // After `from_end` no more than `max` characters were left, so the loop has used them up and
    // no second ellipsis follows.
    if (!text.empty())
        shown += word(texts, text_steps_ellipsis);
    return shown;
}

namespace {

// Up to `max` characters of `text` as a cell shows them, in `ahead`; in
// `rest` (where not null) those from byte `size` on, the ellipsis after
// them when more follow. Whether more follow.
bool show_ahead(std::string_view text, const text_set *texts, size_t max, size_t size,
                std::string *ahead, std::string *rest)
{
    size_t at = 0;
    bool past = false;  // `size` is behind
    for (size_t characters = 0; at < text.size() && characters < max; characters++) {
        // Tested before the character is shown, so one that begins exactly at `size` belongs to
        // `rest`: "12+3" with a `size` of 2 gives "+3".
        past = past || at >= size;
        // Marks where this character's shown form begins in `ahead`, so that `rest` can copy it
        // instead of showing it again.
        size_t before = ahead->size();
        at += show_character(text.substr(at), texts, ahead);
        if (past && rest != nullptr)
            rest->append(*ahead, before);
    }
    bool more = at < text.size();
    // The second test covers a symbol that ends just where the limit falls: "12+3" with a `max`
    // and `size` of 2 never sets `past`, yet `rest` gets the ellipsis. A symbol cut by the limit
    // leaves `rest` empty.
    if ((past || at >= size) && more && rest != nullptr)
        *rest += word(texts, text_steps_ellipsis);
    // `ahead` itself gets no ellipsis; the caller learns from the return value that one is due.
    return more;
}

}  // namespace

step_input_shown step_input_of(const step_record *record, const step_row *row,
                               const text_set *texts)
{
    step_input_shown input{"", "", false, ""};
    std::string_view text = record->text;
    // At the end of the text there is no current symbol, and remove_prefix must not go beyond the
    // end.
    if (row->at >= text.size())
        return input;
    text.remove_prefix(row->at);
    // A row that read no bytes still stands before a symbol, so the next character is taken as the
    // current one.
    size_t size = row->bytes_read > 0 ? row->bytes_read : character_size(text, texts->encoding);
    // No limit applies here: a number of 30 digits is whole in `current`, while `ahead` stops
    // after step_input_max characters.
    for (std::string_view symbol = text.substr(0, size); !symbol.empty();)
        symbol.remove_prefix(show_character(symbol, texts, &input.current));
    input.more = show_ahead(text, texts, step_input_max, size, &input.ahead, &input.rest);
    return input;
}

std::string step_done(const step_record *record, const step_row *row, const text_set *texts)
{
    std::string_view text = record->text;
    return step_text_shown(text.substr(0, std::min<size_t>(row->at, text.size())), texts,
                           step_input_max, true);
}

step_cell step_words_cell(const step_record *record, const step_row *row, const text_set *texts)
{
    // An operand read from one character (a digit, a letter) is that
    // character; a number read from more, its value.
    bool value = row->kind == action_kind::operand_pushed ||
                 row->kind == action_kind::result_returned ||
                 (row->kind == action_kind::operand_emitted && row->symbol == 0);
    // `one` only views this string, as other parts view `done` and `why`, so all of them are kept
    // until the return has filled the cell.
    std::string shown = value ? step_operand(record, row->value) : step_symbol(row->symbol);
    part one[] = {{shown, true, step_break::none}};  // the operand or the symbol
    bool operates = row->kind == action_kind::operator_applied ||
                    row->kind == action_kind::operator_evaluated;
    // Only these two kinds of row have their operands read; for the others the operation stays
    // empty and unused.
    operation done = operates ? operation_of(record, row) : operation{};
    std::array<part, 5> runs;
    // An operation without a value says why it has none.
    std::string why = operates && !row->has_result ? end_words(texts, row->fault) : "";
    part words_of_why[] = {{why, false, step_break::none}};
    switch (row->kind) {
    case action_kind::operand_pushed:
        return fill(word(texts, text_words_operand_pushed), {one});
    case action_kind::operand_emitted:
        return fill(word(texts, text_words_operand_emitted), {one});
    case action_kind::operator_pushed:
        return fill(word(texts, text_words_operator_pushed), {one});
    case action_kind::operator_applied:
        if (row->has_result)
            return fill(word(texts, text_words_operator_applied),
                        {one, operation_runs(&done, &runs)});
        // The values stand in the order of the "%s" in the text: the operator, the operation, then
        // the reason.
        return fill(word(texts, text_words_operator_applied_fault),
                    {one, operation_runs(&done, &runs), words_of_why});
    case action_kind::operator_emitted:
        return fill(word(texts, text_words_operator_emitted), {one});
    case action_kind::operator_evaluated:
        if (row->has_result)
            return fill(word(texts, text_words_operator_evaluated), {operation_runs(&done, &runs)});
        // The operator is not passed by itself, as it already stands in the operation's runs.
        return fill(word(texts, text_words_fault_operation),
                    {operation_runs(&done, &runs), words_of_why});
    case action_kind::parentheses_removed:
        return words(word(texts, text_words_parentheses_removed));
    case action_kind::end_met:
        // The end was met at a symbol within the text, which is then shown; at the true end there
        // is none to show.
        if (row->at < record->text.size())
            return fill(word(texts, text_words_end_met), {one});
        return words(word(texts, text_words_end_of_input));
    case action_kind::result_returned:
        return fill(word(texts, text_words_result_returned), {one});
    case action_kind::fault:
        break;
    }
    // A fault's sentence is one run of words, with no entries marked in it.
    return words(fault_words(record, row, texts));
}

std::string step_words(const step_record *record, const step_row *row, const text_set *texts)
{
    // Taken from the cell, so the plain sentence and the one in runs cannot differ.
    return step_words_cell(record, row, texts).text;
}

void step_cell_add(step_cell *cell, std::string_view text, bool entry, step_break breaks)
{
    // The space belongs to no run, as `start` is taken after it: entries "1" and "23" make "1 23"
    // with runs 0 to 1 and 2 to 4. Testing the runs, not the text, parts entries even after an
    // empty one.
    if (cell->list && !cell->runs.empty())
        cell->text += ' ';
    uint32_t start = static_cast<uint32_t>(cell->text.size());
    cell->text += text;
    cell->runs.push_back({start, static_cast<uint32_t>(cell->text.size()), entry, breaks});
}

step_cell step_text_cell(std::string text)
{
    return words(text);
}

std::string step_cell_text(const step_cell *cell, const text_set *texts)
{
    if (!cell->cut)
        return cell->text;
    if (!cell->list)
        return cell->text + word(texts, text_steps_ellipsis);
    // A cut list without entries is the ellipsis alone, with no space trailing it.
    return cell->runs.empty() ? word(texts, text_steps_ellipsis)
                              : word(texts, text_steps_ellipsis) + ' ' + cell->text;
}

std::string step_entry_text(const step_record *record, step_entry entry)
{
    // The order decides: an operator first, then a letter, and the value only when both are 0. A
    // value of 0 therefore needs no mark of its own.
    if (entry.op != 0)
        return step_symbol(entry.op);
    return entry.letter != 0 ? std::string(1, entry.letter) : step_operand(record, entry.value);
}

step_cell step_ops_list(const step_stack<int32_t> *stack)
{
    step_cell list{true, stack->below > 0, {}, {}};
    list.runs.reserve(stack->entries.size());
    for (int32_t op : stack->entries)
        step_cell_add(&list, step_symbol(op), true);
    return list;
}

step_cell step_operands_list(const step_record *record, const step_stack<double> *stack)
{
    step_cell list{true, stack->below > 0, {}, {}};
    list.runs.reserve(stack->entries.size());
    for (double value : stack->entries)
        step_cell_add(&list, step_operand(record, value), true);
    return list;
}

step_cell step_postfix_list(const step_record *record)
{
    step_cell list{true, false, {}, {}};
    list.runs.reserve(record->postfix.size());
    for (step_entry entry : record->postfix)
        step_cell_add(&list, step_entry_text(record, entry), true);
    return list;
}

step_cell step_list_head(const step_cell *list, size_t count)
{
    // The list may hold fewer entries than asked for; then the head is all of it.
    count = std::min(count, list->runs.size());
    step_cell head{true, list->cut, {}, {list->runs.begin(), list->runs.begin() + static_cast<ptrdiff_t>(count)}};
    // Cut at the end of the last run kept, so the copied offsets stay right: two entries of "1 2
    // +" end at byte 3 and leave "1 2". With none kept, back() must not be called.
    head.text = list->text.substr(0, count > 0 ? head.runs.back().end : 0);
    return head;
}

std::vector<std::string> step_headings(const step_record *record, const text_set *texts)
{
    auto w = [texts](text_id id) { return word(texts, id); };
    // The columns must match those step_cells pushes: five for the one pass and the conversion,
    // four for the evaluation, which has no operator stack.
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

std::vector<step_cell> step_cells(const step_record *record, const step_row *row,
                                  const step_cell *postfix, const text_set *texts,
                                  size_t input_max)
{
    step_cell number = words(std::to_string(row->number));
    step_cell ahead{false, false, {}, {}};
    // substr throws when its start is beyond the end; a row at or past the end gets an empty input
    // cell.
    if (row->at < record->text.size())
        ahead.cut = show_ahead(std::string_view(record->text).substr(row->at), texts, input_max,
                               0, &ahead.text, nullptr);
    // show_ahead wrote straight into the text, so the run that covers it is added by hand, once
    // the length is known.
    ahead.runs.push_back({0, static_cast<uint32_t>(ahead.text.size()), false, step_break::none});
    step_cell action = step_words_cell(record, row, texts);
    std::vector<step_cell> cells;
    cells.push_back(std::move(number));
    if (record->pass != step_pass::evaluation)
        cells.push_back(step_ops_list(&row->ops));
    // `postfix` is read only for a conversion, where it takes the place of the operand stack.
    if (record->pass != step_pass::conversion)
        cells.push_back(step_operands_list(record, &row->operands));
    else
        cells.push_back(step_list_head(postfix, row->postfix));
    cells.push_back(std::move(ahead));
    cells.push_back(std::move(action));
    return cells;
}

std::string step_ending(const step_record *record, const text_set *texts)
{
    if (!record->ended)
        return "";
    std::string ending = end_words(texts, record->end);
    // Only this ending has a value to follow its words.
    if (record->end == expression_end::result)
        ending += step_operand(record, record->result);
    return ending;
}

std::string step_left_out(const step_record *record, const text_set *texts)
{
    return word(texts, text_steps_left_out) + std::to_string(record->left_out);
}

// Needs at least one row and at least one step left out. With a last row numbered 1802 and 801
// left out, `last` is 1801 and `first` is 1801 - 800 = 1001.
std::string step_left_out_steps(const step_record *record, const text_set *texts)
{
    // They stand just before the last row.
    uint64_t last = record->rows.back().number - 1, first = last - (record->left_out - 1);
    if (first == last)
        return std::to_string(first);
    return text_fill(word(texts, text_steps_left_out_steps),
                     {std::to_string(first), std::to_string(last)});
}
