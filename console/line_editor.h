// Line editing and history at a terminal: cursor keys, Home and End,
// editing within the line, and the lines of this run recalled with the up
// and down arrows. History stays in memory; nothing is written to files.
#pragma once

#include <string_view>

struct line_editor;

// An editor when standard input and output are both terminals, the locale
// is one the editor passes every byte through in (UTF-8), and the platform
// has no editing of its own; otherwise nullptr, and nothing changes.
line_editor *line_editor_open();

// One line as finally edited, with its line feed, after `prompt`; the text
// stays valid until the next call. Empty at the end of input. After Ctrl-C
// (see line_editor_catch_interrupts), `*interrupted` is set and the text is
// what was on the line, without a line feed.
std::string_view line_editor_read(line_editor *editor, std::string_view prompt, bool *interrupted);

// From now on Ctrl-C while a line is read ends that read instead of the
// program.
void line_editor_catch_interrupts(line_editor *editor);

// Ends the program as Ctrl-C does when nothing catches it, the terminal
// left as it was found.
[[noreturn]] void line_editor_end_by_interrupt(line_editor *editor);

// Leaves the terminal and the signals as they were found.
void line_editor_close(line_editor *editor);
