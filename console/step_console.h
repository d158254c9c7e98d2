// The console's sink for the record of the steps: each table written as it
// comes, in the format --steps named, as wide as the terminal is at that
// moment. Text tables follow the transcript after a blank line; tsv tables
// go alone where they are asked to (standard output, the transcript then
// on standard error); Markdown makes one document of the two, the
// transcript in fenced blocks between the tables. And a calculator's run
// at the console with all its listeners (console_run).
#pragma once

#include "diagnostics.h"
#include "iobuf.h"
#include "platform.h"
#include "program.h"
#include "session.h"
#include "step_record.h"
#include "step_replay.h"
#include "texts.h"

#include <cstdint>
#include <type_traits>

struct console_steps {
    const steps_wanted *wanted;
    writer *transcript;
    const text_set *texts;
    uint64_t fence_end;   // Markdown: where the last fence that opens a block ends
    size_t fence_size;    // its bytes, which go again if nothing follows them
    bool line_owed;       // the transcript's line was ended for a closing fence: its
                          // own line feed, still to come, ends the opening fence's line
};

void console_steps_start(console_steps *steps, const steps_wanted *wanted, writer *transcript,
                         const text_set *texts);

// The sink of `steps`, which must outlive it.
step_sink console_step_sink(console_steps *steps);

// Markdown: the transcript's last block closed. Nothing in other formats.
void console_steps_end(console_steps *steps);

// --precedence: the relation's table (step_precedence_table) in the format
// `wanted` names, to its `out`, with no input read. In tsv the line under
// the table, which is no row of it, goes to `notes` (standard error), as
// everything but the tables does with --steps=tsv.
void console_precedence(const steps_wanted *wanted, writer *notes, const text_set *texts);

// How a calculator's run at the console records its steps: its own
// method, which its tables follow unless another is wanted; and whether
// its diagnostics tell of --letters (diagnostics.h).
struct console_steps_kind {
    calculator_kind calculator;
    step_pass own;  // one_pass or conversion
    bool letters_option = false;
};

// The method whose tables are wanted: its first pass.
inline step_pass console_steps_method(const steps_wanted *wanted, step_pass own)
{
    switch (wanted->method) {
    case step_method::two_stacks: return step_pass::one_pass;
    case step_method::postfix: return step_pass::conversion;
    default: return own;
    }
}

// The diagnostics of a calculator's run at the console, on standard error.
inline void console_notes_start(diagnostics *notes, console_steps_kind kind, reader *in,
                                writer *out, console_session *session, const text_set *texts)
{
    diagnostics_start(notes, kind.calculator, in, out, diagnostics_to_stderr(out), texts,
                      session_at_terminal(session) && platform_is_terminal(2), session);
    notes->letters_option = kind.letters_option;
}

// A calculator's run at the console with its listeners: its `echo` and the
// diagnostics on standard error. `calculate(listener)` runs the calculator
// with a listener of any type. Returns the exit status.
template <typename Echo, typename Calculate>
int console_run(Echo *echo, Calculate calculate, console_steps_kind kind, reader *in,
                writer *out, console_session *session, const text_set *texts)
{
    diagnostics notes;
    console_notes_start(&notes, kind, in, out, session, texts);
    listener_pair<Echo, diagnostics> echo_and_notes{echo, &notes};
    return run_status(out, texts, calculate(&echo_and_notes));
}

// The same run with the record of the steps `wanted`, by the calculator's
// own method or replayed by the other one; `Number` is its arithmetic's
// type. A front compiles this in a translation unit apart from the run
// without steps: the calculator made for each listener here would leave
// the compiler less room to inline the one that a run without steps needs.
template <typename Number, typename Echo, typename Calculate>
int console_run_steps(Echo *echo, Calculate calculate, console_steps_kind kind, reader *in,
                      writer *out, console_session *session, const text_set *texts,
                      const steps_wanted *wanted)
{
    diagnostics notes;
    console_notes_start(&notes, kind, in, out, session, texts);
    listener_pair<Echo, diagnostics> echo_and_notes{echo, &notes};
    console_steps tables;
    console_steps_start(&tables, wanted, out, texts);
    step_sink sink = console_step_sink(&tables);
    step_recorder steps;
    step_recorder_start(&steps, console_steps_method(wanted, kind.own),
                        std::is_integral_v<Number>, in, &sink);
    run_end how = step_run_recorded<Number>(&echo_and_notes, &steps, kind.own, calculate);
    console_steps_end(&tables);
    return run_status(out, texts, how);
}
