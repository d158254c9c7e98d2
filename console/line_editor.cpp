#include "line_editor.h"

#ifdef MORVEL_HAVE_LIBEDIT

#include <histedit.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <string>

struct line_editor {
    EditLine *edit;
    History *history;
    std::string prompt;
};

namespace {

char *editor_prompt(EditLine *edit)
{
    line_editor *editor = nullptr;
    el_get(edit, EL_CLIENTDATA, &editor);
    return editor->prompt.data();
}

}  // namespace

line_editor *line_editor_open()
{
    if (isatty(STDIN_FILENO) != 1 || isatty(STDOUT_FILENO) != 1)
        return nullptr;
    // The editor measures and redraws the prompt in the terminal's own
    // character set. Numbers do not depend on it: they are read and
    // printed by the program itself, never through the locale.
    if (std::setlocale(LC_CTYPE, "") == nullptr)
        return nullptr;
    auto *editor = new line_editor{nullptr, history_init(), {}};
    editor->edit = el_init("morvel", stdin, stdout, stderr);
    HistEvent event;
    history(editor->history, &event, H_SETSIZE, 1000);
    el_set(editor->edit, EL_CLIENTDATA, editor);
    el_set(editor->edit, EL_EDITOR, "emacs");
    el_set(editor->edit, EL_SIGNAL, 1);  // Ctrl-C restores the terminal, then ends us
    el_set(editor->edit, EL_PROMPT, editor_prompt);
    el_set(editor->edit, EL_HIST, history, editor->history);
    return editor;
}

std::string_view line_editor_read(line_editor *editor, std::string_view prompt)
{
    editor->prompt = prompt;
    int length = 0;
    const char *line = el_gets(editor->edit, &length);
    if (line == nullptr || length <= 0)
        return {};
    std::string_view text(line, static_cast<size_t>(length));
    std::string entry(text.substr(0, text.find('\n')));
    if (!entry.empty()) {
        HistEvent event;
        history(editor->history, &event, H_ENTER, entry.c_str());
    }
    return text;
}

void line_editor_close(line_editor *editor)
{
    if (editor == nullptr)
        return;
    el_end(editor->edit);
    history_end(editor->history);
    delete editor;
}

#else

// Without libedit, and on Windows, whose console edits lines itself.
line_editor *line_editor_open()
{
    return nullptr;
}

std::string_view line_editor_read(line_editor *, std::string_view)
{
    return {};
}

void line_editor_close(line_editor *)
{
}

#endif
