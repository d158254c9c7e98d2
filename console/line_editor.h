// Line editing and history at a terminal: cursor keys, Home and End,
// editing within the line, and the lines of this run recalled with the up
// and down arrows. History stays in memory; nothing is written to files.
#pragma once

#include <string_view>

struct line_editor;

// An editor when standard input and output are both terminals, the locale
// is one the editor passes every byte through in (UTF-8), and the platform
// has no editing of its own; otherwise, and when it cannot be set up (as
// for want of memory), nullptr, and nothing changes.
line_editor *line_editor_open();

// How a read through the editor ended.
enum class line_read { line, end_of_input, interrupted, failed };

// One line as finally edited, with its line feed, after `prompt`; the text
// stays valid until the next call. Empty at the end of input and after a
// read error, which `*how` tells apart. After Ctrl-C (see
// line_editor_catch_interrupts) the text is what was on the line, without
// a line feed. A line longer than 4096 characters is not kept in history.
std::string_view line_editor_read(line_editor *editor, std::string_view prompt, line_read *how);

// From now on Ctrl-C while a line is read ends that read instead of the
// program.
void line_editor_catch_interrupts(line_editor *editor);

// Ends the program as Ctrl-C does when nothing catches it, the terminal
// left as it was found.
[[noreturn]] void line_editor_end_by_interrupt(line_editor *editor);

// Leaves the terminal and the signals as they were found.
void line_editor_close(line_editor *editor);
