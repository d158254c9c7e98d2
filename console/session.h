// The console session around a calculator's reading: the output so far
// shown before each wait for input, on a terminal and on a pipe alike; at
// a terminal the prompt, the continuation label of a line that goes on
// with an expression, the line editor and Ctrl-C. It is the reader's line
// source for standard input.
#pragma once

#include "iobuf.h"

#include <string_view>

struct line_editor;

struct console_session {
    int fd;
    writer *out;                    // shown before each wait
    bool at_terminal;               // a person types the lines and sees the output
    line_editor *editor;            // reads the lines at a terminal, if not null
    std::string_view line;          // what the editor gave and the reader has not taken
    bool prompted;                  // the next line starts an expression
    std::string_view prompt;        // the editor's prompt for that line
    std::string_view continuation;  // the label of a line that goes on with one
};

void session_init(console_session *session, int fd, writer *out);

// The lines are typed at a terminal; they come from the editor, when there
// is one, instead of the fd.
void session_use_terminal(console_session *session, line_editor *editor);

// A reader of the session: what was read and not taken goes back to the
// file when it is one the editor does not read.
void session_reader(console_session *session, reader *in);
