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
#include "texts.h"

#include <cstdint>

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

// How a calculator's run at the console records its steps: from which pass
// on, and whether in integers; and whether its diagnostics tell of
// --letters (diagnostics.h).
struct console_steps_kind {
    calculator_kind calculator;
    step_pass first;
    bool integers;
    bool letters_option = false;
};

// A calculator's run at the console with its listeners: its `echo`, the
// diagnostics on standard error, and the record of the steps when they are
// `wanted`. `calculate(listener)` runs the calculator with a listener of
// any type. Returns the exit status.
template <typename Echo, typename Calculate>
int console_run(Echo *echo, Calculate calculate, console_steps_kind kind, reader *in,
                writer *out, console_session *session, const text_set *texts,
                const steps_wanted *wanted)
{
    diagnostics notes;
    diagnostics_start(&notes, kind.calculator, in, out, diagnostics_to_stderr(out), texts,
                      session_at_terminal(session) && platform_is_terminal(2));
    notes.letters_option = kind.letters_option;
    listener_pair<Echo, diagnostics> echo_and_notes{echo, &notes};
    if (wanted == nullptr)
        return run_status(out, texts, calculate(&echo_and_notes));
    console_steps tables;
    console_steps_start(&tables, wanted, out, texts);
    step_sink sink = console_step_sink(&tables);
    step_recorder steps;
    step_recorder_start(&steps, kind.first, kind.integers, in, &sink);
    listener_pair<listener_pair<Echo, diagnostics>, step_recorder> with_steps{&echo_and_notes,
                                                                              &steps};
    run_end how = calculate(&with_steps);
    console_steps_end(&tables);
    return run_status(out, texts, how);
}
