#include "diagnostics.h"

#include "numbers.h"
#include "platform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

void put_stderr(void *out, std::string_view text)
{
    writer_flush(static_cast<writer *>(out));
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

// A number as an operation shows it, as the tables do, but a negative one
// in brackets.
template <typename T>
std::string operand_text(T value)
{
    std::string number = number_shortest(value);
    return number[0] == '-' ? "(" + number + ")" : number;
}

template <typename T>
std::string operation_text(const applied<T> &seen, int op)
{
    return operand_text(seen.a) + static_cast<char>(op) + operand_text(seen.b);
}

// Says what was to be said, once the output it explains is out: on a new
// line where the two share lines. Output that could not be written is
// explained to no one: its own message says that it failed.
[[gnu::noinline]] void say_now(diagnostics *d)
{
    if (d->notes > diagnostics_notes_max)
        d->said += text_fill(text_get(d->texts, text_note_rest),
                             {std::to_string(d->notes - diagnostics_notes_max)});
    d->notes = 0;
    if (!writer_flush(d->out)) {
        d->said.clear();
        return;
    }
    if (d->sink.shares_lines && writer_mid_line(d->out)) {
        d->said.insert(0, 1, '\n');
        writer_line_ended(d->out);
    }
    d->sink.put(d->sink.context, d->said);
    d->said.clear();
}

// Inline, as it comes for every expression, which mostly has nothing to
// say.
inline void say(diagnostics *d)
{
    if (!d->said.empty())
        say_now(d);
}

// The line shown again and its mark, cut to a terminal `columns` wide (0:
// not cut) around the mark, with the ellipsis where it is cut: a line that
// wrapped would leave the mark under another part of it. The line is
// indented by 4 columns, and takes one column less than the terminal, as a
// line that fills the last column leaves some terminals on an empty line.
std::string line_with_mark(const fault_place *place, int columns, text_encoding encoding)
{
    const std::string &line = place->line_text;
    int total = text_width(line, encoding), avail = columns - 5;
    int mark = place->mark_column;
    if (columns > 0 && total > avail && avail >= 12) {
        std::string ellipsis = encode_text(text_utf8(text_steps_ellipsis), encoding);
        int cut = text_width(ellipsis, encoding);
        int start = std::clamp(mark - avail / 3, 0, total - avail);
        bool left = start > 0, right = start + avail < total;
        int from = start + (left ? cut : 0), to = start + avail - (right ? cut : 0);
        std::string shown = left ? ellipsis : "";
        int shown_mark = -1;
        for (size_t at = 0, column = 0; at < line.size();) {
            text_char ch = text_char_at(std::string_view(line).substr(at), encoding);
            if (static_cast<int>(column) == mark)
                shown_mark = text_width(shown, encoding);
            if (static_cast<int>(column) >= from && static_cast<int>(column) + ch.width <= to)
                shown.append(line, at, ch.size);
            at += ch.size;
            column += static_cast<size_t>(ch.width);
        }
        if (shown_mark < 0)
            shown_mark = text_width(shown, encoding);
        if (right)
            shown += ellipsis;
        return "    " + shown + "\n" + std::string(4 + static_cast<size_t>(shown_mark), ' ') + "^\n";
    }
    return "    " + line + "\n" + std::string(4 + static_cast<size_t>(mark), ' ') + "^\n";
}

// Counts a note, and says whether it is one of those told.
bool note_told(diagnostics *d)
{
    return ++d->notes <= diagnostics_notes_max;
}

}  // namespace

// Standard output's writer may write to standard error itself (the
// transcript beside tab-separated tables).
diagnostic_sink diagnostics_to_stderr(writer *out)
{
    return {put_stderr, out, out->fd == 2 || platform_same_output(out->fd, 2)};
}

void diagnostics_start(diagnostics *d, calculator_kind calculator, reader *in, writer *out,
                       diagnostic_sink sink, const text_set *texts, bool show_line,
                       const console_session *session)
{
    d->calculator = calculator;
    d->in = in;
    d->out = out;
    d->sink = sink;
    d->texts = texts;
    d->show_line = show_line;
    d->letters_option = false;
    d->lines_in_expression = session_lines_in_expression(session);
    d->text_at = 0;
    d->lines_left_out = 0;
    d->said.clear();
    d->notes = 0;
    reader_count_lines(in);
}

void listen(diagnostics *d, const expression_started &event)
{
    reader_keep(d->in);
    d->text_at = event.at;
    // Counted as each expression starts only where a person types: from a
    // pipe, lines are counted when a fault asks for them.
    if (d->lines_in_expression)
        d->lines_left_out = reader_line_ends(d->in);
}

void listen(diagnostics *d, const fault_found &event)
{
    text_encoding encoding = d->texts->encoding;
    std::string_view text = reader_kept(d->in);
    fault_place place = fault_locate(text, reader_pending(d->in), event.at - d->text_at,
                                     event.bad_number, encoding);
    fault_case fault = fault_classify(d->calculator, event, place.symbol, encoding);
    std::string why = fault_why(d->calculator, fault, place.symbol, d->texts);
    if (d->show_line) {
        d->said += line_with_mark(&place, platform_terminal_columns(2), encoding);
    } else {
        // The lines before the expression's are counted only now, when a
        // fault asks for them: the input's line ends less the text's. A
        // text that starts with the LF of a CR LF counts that line end
        // again, and so one fewer goes before it. Where lines count from
        // the expression's first, those before it are left out: the sum is
        // never below them.
        bool cr = false;
        uint64_t lines_before = reader_line_ends(d->in) - count_line_ends(text, &cr);
        std::string line = std::to_string(lines_before + place.line - d->lines_left_out);
        std::string column = std::to_string(place.column);
        d->said += place.symbol.empty()
            ? text_fill(text_get(d->texts, text_where_end), {line, column})
            : text_fill(text_get(d->texts, text_where_symbol),
                        {line, column, fault_symbol_shown(place.symbol, encoding)});
    }
    if (fault.kind == fault_kind::letter && d->letters_option)
        why += text_get(d->texts, text_letters_option);
    d->said += why + "\n";
}

void diagnostics_note_no_quotient(diagnostics *d, const operator_applied<int32_t> &event)
{
    if (!note_told(d))
        return;
    d->said += text_fill(text_get(d->texts, text_note_no_quotient),
                         {operation_text(event.seen, event.op)});
}

void diagnostics_note_wrapped(diagnostics *d, const operator_applied<int32_t> &event,
                              int64_t exact)
{
    if (!note_told(d))
        return;
    d->said += text_fill(text_get(d->texts, text_note_wrapped),
                         {operation_text(event.seen, event.op), std::to_string(exact),
                          std::to_string(event.seen.result)});
}

void diagnostics_note_division(diagnostics *d, const operator_applied<double> &event)
{
    if (!note_told(d))
        return;
    const applied<double> &seen = event.seen;
    std::string operation = operation_text(seen, event.op);
    d->said += std::isnan(seen.result)
        ? text_fill(text_get(d->texts, text_note_nan), {operation})
        : text_fill(text_get(d->texts, text_note_infinity), {operation, number_shortest(seen.result)});
}

void listen(diagnostics *d, const conversion_ended &event)
{
    if (event.how != expression_end::result)
        say(d);
}

void listen(diagnostics *d, const expression_ended<int32_t> &)
{
    say(d);
}

void listen(diagnostics *d, const expression_ended<double> &)
{
    say(d);
}
