// The diagnostics: what a learner is told beside the transcript, on
// standard error at a console (the page shows it under its line). For a
// fault, where it is (at a terminal the line shown again with a mark under
// the symbol, in display columns; elsewhere the symbol with its line and
// column, counted in characters, in words) and why (faults.h); and notes on
// values that are right but may surprise: a division by zero in real
// numbers, an operation whose 32-bit result wrapped around. Each comes
// after the output it explains: the expression's message or result line.
// A listener, as the echo is. The places come from the expression's text,
// which the reader keeps (iobuf.h) once for every listener that asks for
// it, and from the line feeds the reader counts; the session says whether
// lines count from the input's start or from the expression's.
#pragma once

#include "events.h"
#include "faults.h"
#include "iobuf.h"
#include "session.h"
#include "texts.h"

#include <cstdint>
#include <string>
#include <string_view>

// Where the diagnostics go: a plain function on a context, called once the
// output so far is out, so that the two keep their order.
struct diagnostic_sink {
    void (*put)(void *context, std::string_view text);
    void *context;
    bool shares_lines;  // shown on the same lines as the output (one terminal, one file)
};

// Standard error, after standard output's writer is flushed.
diagnostic_sink diagnostics_to_stderr(writer *out);

struct diagnostics {
    calculator_kind calculator;
    reader *in;
    writer *out;
    diagnostic_sink sink;
    const text_set *texts;
    bool show_line;         // the line again with a mark, else the place in words
    // A letter refused is told that --letters would take it: the console's
    // basic calculator without the option. Off as the diagnostics start.
    bool letters_option;
    bool lines_in_expression;  // numbered from the expression's first line (session.h)
    uint64_t text_at;       // the place of the expression's first byte
    uint64_t lines_left_out;  // the input's line ends before line 1: those before
                              // the expression's first line, or none
    std::string said;       // what is to be said when the expression has ended
    uint64_t notes;         // the expression's notes so far, told or not
};

// An expression tells this many notes, then how many more there were: a
// long one cannot flood standard error.
constexpr uint64_t diagnostics_notes_max = 10;

// `show_line` where a person typed the input and sees the diagnostics;
// lines numbered as `session` numbers them.
void diagnostics_start(diagnostics *d, calculator_kind calculator, reader *in, writer *out,
                       diagnostic_sink sink, const text_set *texts, bool show_line,
                       const console_session *session);

void listen(diagnostics *d, const expression_started &event);
void listen(diagnostics *d, const fault_found &event);
// The notes, out of line: the checks for them are made inline, as they
// come for every operation.
void diagnostics_note_wrapped(diagnostics *d, const operator_applied<int32_t> &event,
                              int64_t exact);
void diagnostics_note_no_quotient(diagnostics *d, const operator_applied<int32_t> &event);
void diagnostics_note_division(diagnostics *d, const operator_applied<double> &event);

inline void listen(diagnostics *d, const operator_applied<int32_t> &event)
{
    if (event.how == apply_result::division_by_zero) {
        diagnostics_note_no_quotient(d, event);
        return;
    }
    if (event.how != apply_result::done)
        return;
    int64_t a = event.seen.a, b = event.seen.b;
    int64_t exact = event.op == '+' ? a + b : event.op == '-' ? a - b
                  : event.op == '*' ? a * b : a / b;
    if (exact != event.seen.result)
        diagnostics_note_wrapped(d, event, exact);
}

// A division by zero in real numbers: carried out, its value an infinity
// or not-a-number, which a note explains. The divisor first: it is almost
// never zero, so that the branch on it is guessed right; a branch on the
// operator would be guessed wrong every other time.
inline bool divides_by_zero(const operator_applied<double> &event)
{
    return event.seen.b == 0 && event.op == '/' && event.how == apply_result::done;
}

inline void listen(diagnostics *d, const operator_applied<double> &event)
{
    if (divides_by_zero(event))
        diagnostics_note_division(d, event);
}
void listen(diagnostics *d, const conversion_ended &event);
void listen(diagnostics *d, const expression_ended<int32_t> &event);
void listen(diagnostics *d, const expression_ended<double> &event);
