// Line editing and history at a terminal: cursor keys, Home and End,
// editing within the line, and the lines of this run recalled with the up
// and down arrows. History stays in memory; nothing is written to files.
#pragma once

#include <string_view>

struct line_editor;

// An editor when standard input and output are both terminals and the
// platform has none of its own; otherwise nullptr, and nothing changes.
line_editor *line_editor_open();

// One line as finally edited, with its line feed, after `prompt`; the text
// stays valid until the next call. Empty at the end of input.
std::string_view line_editor_read(line_editor *editor, std::string_view prompt);

// Leaves the terminal as it was found.
void line_editor_close(line_editor *editor);
