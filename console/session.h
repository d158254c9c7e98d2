// The console session around a calculator's reading: the output so far
// shown before each wait for input, on a terminal and on a pipe alike; the
// prompt, the continuation label of a line that goes on with an
// expression, Ctrl-C, whether a person types at a terminal, and the last
// line feed at a terminal. Its lines
// come from a line source chosen at the start (a file descriptor, the line
// editor, the page), and it is the reader's byte source; a reader over
// bytes in memory has a session with no source, for its prompts.
#pragma once

#include "iobuf.h"

#include <cstddef>
#include <string_view>

struct console_session;
struct line_editor;

// Where a session's lines come from: a small table of plain functions, one
// table for each kind of source.
struct line_source {
    // Waits for the next bytes, as byte_source's read; `continues` tells a
    // line that goes on with an expression from one that starts one. A
    // source that reads a whole line at once may leave what does not fit
    // in the session's `line`.
    ptrdiff_t (*read)(console_session *session, void *buffer, size_t size, bool continues);
    // The source shows the prompt and the continuation label itself, where
    // it redraws them (the line editor); otherwise the session writes them
    // to the output.
    bool draws_prompts;
    // From now on Ctrl-C drops the line being typed; null where it cannot.
    void (*catch_interrupts)(console_session *session);
};

// Standard input as it comes, and the line editor at a terminal.
extern const line_source fd_lines;
extern const line_source editor_lines;

struct console_session {
    const line_source *source;      // null when the reader's bytes are in memory
    int fd;                         // fd_lines reads it
    line_editor *editor;            // editor_lines reads through it
    void *context;                  // a source's own, as the page's
    std::string_view line;          // read by the source and not yet taken
    writer *out;                    // shown before each wait
    bool at_terminal;               // a person types the lines and sees the output
    bool prompted;                  // the next line starts an expression
    std::string_view prompt;        // the text before that line, for a source that draws it
    std::string_view continuation;  // the label of a line that goes on with one
};

// A session without a source, for a reader over bytes in memory.
void session_init(console_session *session, writer *out);

// Lines from `source`; `at_terminal` when a person types them and sees the
// output.
void session_use_source(console_session *session, const line_source *source, bool at_terminal);

// A reader of the session: what was read and not taken goes back to the
// file when fd_lines reads one.
void session_reader(console_session *session, reader *in);

// Shows the text that asks for the next line, which starts an expression.
void session_prompt(console_session *session, std::string_view prompt);

// The label before a line that goes on with an expression, shown where a
// person types.
void session_set_continuation(console_session *session, std::string_view label);

// From now on Ctrl-C drops what is being typed, where the source can; on an
// empty line that was prompted for it ends the program as ever.
void session_catch_interrupts(console_session *session);

inline bool session_at_terminal(const console_session *session)
{
    return session->at_terminal;
}

// How a diagnostic numbers lines. Where a person types, within the
// expression: its first line, where the prompt asked for it, is line 1, as
// the person sees it. From a pipe or a file, the input's lines, as a script
// or an editor counts them.
inline bool session_lines_in_expression(const console_session *session)
{
    return session->at_terminal;
}

// The run is over: at a terminal the output ends its line, so that the
// shell's prompt does not follow on it.
void session_end(console_session *session);
