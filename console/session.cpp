#include "session.h"

#include "line_editor.h"
#include "platform.h"

#include <algorithm>
#include <cstring>

namespace {

console_session *session_of(void *context)
{
    return static_cast<console_session *>(context);
}

// Prints the text that asks for the next line: through the editor, which
// must redraw it, or else through `out`.
void prompt(void *context, writer *out, std::string_view text)
{
    console_session *session = session_of(context);
    session->prompted = true;
    if (session->editor != nullptr)
        session->prompt = text;
    else
        writer_put(out, text);
}

void set_continuation(void *context, std::string_view label)
{
    session_of(context)->continuation = label;
}

// With the editor, Ctrl-C drops the expression being typed; Ctrl-C on an
// empty line that was prompted for ends the program as ever.
void catch_interrupts(void *context)
{
    console_session *session = session_of(context);
    if (session->editor != nullptr)
        line_editor_catch_interrupts(session->editor);
}

bool at_terminal(const void *context)
{
    return static_cast<const console_session *>(context)->at_terminal;
}

// Typing never shares a line with what the program echoed of the lines
// before; the editor shows the label itself.
void start_continuation(console_session *session)
{
    if (writer_mid_line(session->out))
        writer_put_char(session->out, '\n');
    if (session->editor == nullptr && !session->continuation.empty())
        writer_put(session->out, session->continuation);
}

// A new line from the editor, or the end of input, or line_dropped.
ptrdiff_t next_line(console_session *session, bool continues)
{
    line_read how;
    session->line = line_editor_read(session->editor,
                                     continues ? session->continuation : session->prompt, &how);
    if (how == line_read::failed) {
        session->line = {};
        return -1;  // a read error, told apart from the end of input
    }
    if (how == line_read::interrupted) {
        if (!continues && session->line.empty())
            line_editor_end_by_interrupt(session->editor);
        session->line = {};
        return line_dropped;
    }
    return static_cast<ptrdiff_t>(session->line.size());
}

// The program is about to wait for input: what it printed is shown first.
ptrdiff_t read(void *context, void *buffer, size_t size)
{
    console_session *session = session_of(context);
    if (session->line.empty()) {
        bool continues = !session->prompted;
        session->prompted = false;
        if (continues && session->at_terminal)
            start_continuation(session);
        if (!writer_flush(session->out))
            return 0;
        ptrdiff_t got = session->editor != nullptr ? next_line(session, continues)
                                                   : platform_read(session->fd, buffer, size);
        if (got > 0 && session->at_terminal)
            writer_line_ended(session->out);  // the user's Enter
        if (session->editor == nullptr || got <= 0)
            return got;
    }
    size_t n = std::min(size, session->line.size());
    std::memcpy(buffer, session->line.data(), n);
    session->line.remove_prefix(n);
    return static_cast<ptrdiff_t>(n);
}

}  // namespace

void session_init(console_session *session, int fd, writer *out)
{
    *session = {fd, out, false, nullptr, {}, false, {}, {}};
}

void session_use_terminal(console_session *session, line_editor *editor)
{
    session->at_terminal = true;
    session->editor = editor;
}

void session_reader(console_session *session, reader *in)
{
    reader_init_source(in, {read, prompt, set_continuation, catch_interrupts, at_terminal, session},
                       session->editor == nullptr ? session->fd : -1);
}
