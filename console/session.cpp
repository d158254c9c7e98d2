#include "session.h"

#include "line_editor.h"
#include "platform.h"

#include <algorithm>
#include <cstring>

namespace {

// What is left of the line the source read, as much as fits.
ptrdiff_t take_line(console_session *session, void *buffer, size_t size)
{
    size_t n = std::min(size, session->line.size());
    std::memcpy(buffer, session->line.data(), n);
    session->line.remove_prefix(n);
    return static_cast<ptrdiff_t>(n);
}

ptrdiff_t read_fd(console_session *session, void *buffer, size_t size, bool)
{
    return platform_read(session->fd, buffer, size);
}

// A new line from the editor, or the end of input, or line_dropped. Ctrl-C
// on an empty line that was prompted for ends the program as ever.
ptrdiff_t read_editor(console_session *session, void *buffer, size_t size, bool continues)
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
    if (session->line.empty())
        return 0;  // the end of input
    return take_line(session, buffer, size);
}

void editor_catch_interrupts(console_session *session)
{
    line_editor_catch_interrupts(session->editor);
}

// Typing never shares a line with what the program echoed of the lines
// before; a source that draws the label shows it itself.
void start_continuation(console_session *session)
{
    if (writer_mid_line(session->out))
        writer_put_char(session->out, '\n');
    if (!session->source->draws_prompts && !session->continuation.empty())
        writer_put(session->out, session->continuation);
}

// The program is about to wait for input: what it printed is shown first.
// What is left of a line read before is taken with no wait.
ptrdiff_t session_bytes(void *context, void *buffer, size_t size)
{
    console_session *session = static_cast<console_session *>(context);
    if (!session->line.empty())
        return take_line(session, buffer, size);
    bool continues = !session->prompted;
    session->prompted = false;
    if (continues && session->at_terminal)
        start_continuation(session);
    if (!writer_flush(session->out))
        return 0;
    ptrdiff_t got = session->source->read(session, buffer, size, continues);
    if (got > 0 && session->at_terminal)
        writer_line_ended(session->out);  // the user's Enter
    else if (got == -1 && session->at_terminal)
        writer_line_left_open(session->out);  // what was typed, with no Enter
    return got;
}

}  // namespace

const line_source fd_lines = {read_fd, false, nullptr};
const line_source editor_lines = {read_editor, true, editor_catch_interrupts};

void session_init(console_session *session, writer *out)
{
    *session = {nullptr, -1, nullptr, nullptr, {}, out, false, false, {}, {}};
}

void session_use_source(console_session *session, const line_source *source, bool at_terminal)
{
    session->source = source;
    session->at_terminal = at_terminal;
}

void session_reader(console_session *session, reader *in)
{
    reader_init_source(in, {session_bytes, session}, session->source == &fd_lines ? session->fd : -1);
}

void session_prompt(console_session *session, std::string_view prompt)
{
    session->prompted = true;
    if (session->source != nullptr && session->source->draws_prompts)
        session->prompt = prompt;
    else if (!prompt.empty())  // an empty view may have no bytes to copy from
        writer_put(session->out, prompt);
}

void session_set_continuation(console_session *session, std::string_view label)
{
    session->continuation = label;
}

void session_catch_interrupts(console_session *session)
{
    if (session->source != nullptr && session->source->catch_interrupts != nullptr)
        session->source->catch_interrupts(session);
}

// Standard output alone decides: a result piped in still ends its line on
// the screen. Each put leaves at least its last byte in the buffer.
void session_end(console_session *session)
{
    writer *out = session->out;
    if (writer_mid_line(out) && platform_is_terminal(out->fd))
        writer_put_char(out, '\n');
}
