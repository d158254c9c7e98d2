#include "step_record.h"

#include "step_words.h"

#include <algorithm>
#include <utility>

namespace {

// A stack as it stood before the action: `taken` (when not 0) has just left
// its top.
template <typename T, typename U>
void snapshot(step_stack<U> *into, const link_stack<T> *stack, T taken = 0)
{
    into->entries.clear();
    into->below = 0;
    if (stack == nullptr)
        return;
    uint64_t count = static_cast<uint64_t>(stack->count) + (taken != 0 ? 1 : 0);
    size_t kept = static_cast<size_t>(std::min<uint64_t>(count, step_stack_max));
    into->below = count - kept;
    into->entries.resize(kept);
    size_t i = kept;
    if (taken != 0 && i > 0)
        into->entries[--i] = static_cast<U>(taken);
    for (const stack_node<T> *node = stack->top; node != nullptr && i > 0; node = node->next)
        into->entries[--i] = static_cast<U>(node->value);
}

void new_record(step_recorder *r, step_pass pass)
{
    r->record = step_record{};
    r->record.pass = pass;
    r->record.integers = r->integers;
    r->steps = 0;
    r->has_last = false;
    r->found_heard = false;
}

// The row the newest action is in.
step_row *newest(step_recorder *r)
{
    if (r->has_last)
        return &r->last;
    return r->record.rows.empty() ? nullptr : &r->record.rows.back();
}

// Past the kept rows an action is only counted, unless it can be the last
// (only then are its stacks copied, so that a long input costs no copying).
template <typename T>
void take(step_recorder *r, const action_taken<T> &event)
{
    r->steps++;
    step_row *row;
    bool stacks = true;
    if (r->record.rows.size() < step_rows_max) {
        r->record.rows.emplace_back();
        row = &r->record.rows.back();
    } else {
        row = &r->last;
        r->has_last = true;
        stacks = event.kind == action_kind::result_returned || event.kind == action_kind::fault ||
                 event.kind == action_kind::end_met;
    }
    row->number = r->steps;
    row->kind = event.kind;
    row->fault = event.fault;
    row->symbol = event.symbol;
    row->bytes_read = static_cast<uint32_t>(event.read.size());
    if (r->record.pass != step_pass::evaluation) {
        row->at = event.at - r->start;
    } else {
        // The entry's place in the spaced text, and its bytes.
        const std::vector<uint64_t> &at = r->entry_at;
        row->at = event.at < at.size() ? at[event.at] : r->record.text.size();
        if (event.at < at.size())
            row->bytes_read = static_cast<uint32_t>(
                (event.at + 1 < at.size() ? at[event.at + 1] - 1 : r->record.text.size()) -
                row->at);
    }
    row->compared = {0, 0, 0};
    row->found_heard = false;
    row->value = static_cast<double>(event.value);
    row->a = row->b = row->result = 0;
    row->has_result = false;
    row->postfix = r->record.postfix.size();
    // The one pass makes its postfix form as it pushes operands and
    // carries operators out.
    if (r->record.pass == step_pass::one_pass && row != &r->last) {
        if (event.kind == action_kind::operand_pushed)
            r->record.postfix.push_back({0, row->value, 0});
        else if (event.kind == action_kind::operator_applied)
            r->record.postfix.push_back({event.symbol, 0, 0});
    }
    if (stacks) {
        snapshot(&row->ops, event.ops, static_cast<int32_t>(event.taken));
        snapshot(&row->operands, event.operands);
    } else {
        row->ops = {};
        row->operands = {};
    }
}

template <typename T>
void applied_to(step_recorder *r, const operator_applied<T> &event)
{
    step_row *row = newest(r);
    if (row == nullptr)
        return;
    row->a = static_cast<double>(event.seen.a);
    row->b = static_cast<double>(event.seen.b);
    row->result = static_cast<double>(event.seen.result);
    row->has_result = event.how == apply_result::done;
}

// The symbols a row's action compared, where it compared any: the
// operator on the stack, and the symbol read at the row's place in the
// text (an end of input or '=' as the end mark); how they stand is the
// relation's.
void compare(const step_record *record, step_row *row)
{
    std::string_view text = record->text;
    int32_t read = bottom_mark;
    if (row->at < text.size() && text[row->at] != '=')
        read = static_cast<unsigned char>(text[row->at]);
    int32_t top = row->ops.entries.empty() ? bottom_mark : row->ops.entries.back();
    int32_t on_stack = 0;
    switch (row->kind) {
    case action_kind::operator_pushed:
        on_stack = top;
        read = row->symbol;
        break;
    case action_kind::operator_applied:
    case action_kind::operator_emitted:
        on_stack = row->symbol;
        break;
    case action_kind::parentheses_removed:
        on_stack = '(';
        break;
    case action_kind::end_met:
    case action_kind::result_returned:
        on_stack = bottom_mark;
        break;
    case action_kind::fault:
        // A ')' that finds the bottom, or an end that finds a '(' open.
        if (row->found_heard && (row->found.how == expression_end::unmatched_close ||
                                 row->found.how == expression_end::unclosed_open))
            on_stack = top;
        break;
    default:
        break;
    }
    if (on_stack != 0)
        row->compared = {on_stack, read, operator_precedence(on_stack, read)};
}

// The record to the sink, and a new one begun. A record that read the
// input keeps its text up to the last byte read: the reader takes a symbol
// whole, a character or a run of bytes that make none, so that nothing of
// the next is needed to show it.
void finish(step_recorder *r, bool ended, expression_end how, double result, step_pass next)
{
    step_record *record = &r->record;
    if (record->pass != step_pass::evaluation)
        record->text = reader_kept(r->in);
    record->left_out = r->steps - record->rows.size() - (r->has_last ? 1 : 0);
    if (r->has_last)
        record->rows.push_back(std::move(r->last));
    if (r->found_heard && !record->rows.empty() && record->rows.back().kind == action_kind::fault) {
        step_row *row = &record->rows.back();
        row->found_heard = true;
        row->found = r->found;
        row->found.at = r->found.at >= r->start ? r->found.at - r->start : 0;
    }
    if (record->pass != step_pass::evaluation)
        for (step_row &row : record->rows)
            compare(record, &row);
    record->ended = ended;
    record->end = how;
    record->result = result;
    // A conversion waits for its evaluation: both come after the result.
    if (record->pass == step_pass::conversion && next == step_pass::evaluation) {
        r->conversion = std::move(*record);
    } else {
        if (record->pass == step_pass::evaluation)
            r->sink->take(r->sink->context, &r->conversion);
        r->sink->take(r->sink->context, record);
    }
    new_record(r, next);
}

template <typename T>
void postfix_operand(step_recorder *r, const number_read<T> &event)
{
    if (r->record.pass == step_pass::conversion)
        r->record.postfix.push_back(
            {0, static_cast<double>(event.value), event.letter ? event.symbol : '\0'});
}

template <typename T>
void ended(step_recorder *r, const expression_ended<T> &event)
{
    if (event.how == expression_end::dropped) {
        new_record(r, r->first);
        return;
    }
    finish(r, true, event.how, static_cast<double>(event.result), r->first);
}

}  // namespace

void step_recorder_start(step_recorder *r, step_pass first, bool integers, reader *in,
                         const step_sink *sink)
{
    r->sink = sink;
    r->in = in;
    r->first = first;
    r->integers = integers;
    r->start = 0;
    r->operands = nullptr;
    r->found_heard = false;
    new_record(r, first);
}

void listen(step_recorder *r, const expression_started &event)
{
    new_record(r, r->first);
    r->start = event.at;
    reader_keep(r->in);
}

void listen(step_recorder *r, const action_taken<int32_t> &event)
{
    take(r, event);
    r->operands = event.operands;
}

void listen(step_recorder *r, const action_taken<double> &event)
{
    take(r, event);
}

void listen(step_recorder *r, const number_read<int32_t> &event)
{
    postfix_operand(r, event);
}

void listen(step_recorder *r, const number_read<double> &event)
{
    postfix_operand(r, event);
}

void listen(step_recorder *r, const operator_emitted &event)
{
    if (r->record.pass == step_pass::conversion)
        r->record.postfix.push_back({event.op, 0, 0});
}

// A division by zero in integers has no value: the row says so, with the
// operands it took back on the stack as they stood.
void listen(step_recorder *r, const operator_applied<int32_t> &event)
{
    applied_to(r, event);
    if (event.how != apply_result::division_by_zero || newest(r) == nullptr)
        return;
    step_row *row = newest(r);
    row->fault = expression_end::division_by_zero;
    if (row == &r->last && r->operands != nullptr) {
        snapshot(&row->operands, r->operands);
        row->operands.entries.push_back(event.seen.a);
        row->operands.entries.push_back(event.seen.b);
    }
}

void listen(step_recorder *r, const operator_applied<double> &event)
{
    applied_to(r, event);
}

// Where the fault was and what was wanted there, for the row of the fault.
void listen(step_recorder *r, const fault_found &event)
{
    r->found_heard = true;
    r->found = event;
}

// A malformed expression has its conversion alone, and so has one with
// letters; a whole postfix form is then evaluated, and read as the
// evaluation's text: its entries, spaced as the conversion's cells show
// them.
void listen(step_recorder *r, const conversion_ended &event)
{
    bool whole = event.how == expression_end::result;
    finish(r, !whole, event.how, 0, whole ? step_pass::evaluation : step_pass::conversion);
    if (!whole)
        return;
    std::string text;
    r->entry_at.clear();
    for (const step_entry &entry : r->conversion.postfix) {
        if (!text.empty())
            text += ' ';
        r->entry_at.push_back(text.size());
        text += step_entry_text(&r->conversion, entry);
    }
    r->record.text = std::move(text);
}

void listen(step_recorder *r, const expression_ended<int32_t> &event)
{
    ended(r, event);
}

void listen(step_recorder *r, const expression_ended<double> &event)
{
    ended(r, event);
}
