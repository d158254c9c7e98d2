#include "iobuf.h"

#include "line_editor.h"
#include "platform.h"

#include <cstring>

void writer_init_fd(writer *w, int fd)
{
    w->fd = fd;
    w->memory = nullptr;
    w->used = 0;
    w->last = '\n';
    w->failed = false;
}

void writer_init_memory(writer *w, std::string *memory)
{
    writer_init_fd(w, -1);
    w->memory = memory;
}

bool writer_flush(writer *w)
{
    if (w->used > 0)
        w->last = w->buffer[w->used - 1];
    if (w->used > 0 && !w->failed) {
        if (w->memory != nullptr)
            w->memory->append(w->buffer, w->used);
        else if (!platform_write(w->fd, w->buffer, w->used))
            w->failed = true;
    }
    w->used = 0;
    return !w->failed;
}

void writer_line_ended(writer *w)
{
    writer_flush(w);
    w->last = '\n';
}

// A text larger than the room left in the buffer goes in parts.
void writer_put_long(writer *w, std::string_view text)
{
    while (!text.empty()) {
        if (w->used == sizeof w->buffer)
            writer_flush(w);
        size_t n = std::min(text.size(), sizeof w->buffer - w->used);
        text.copy(w->buffer + w->used, n);
        w->used += n;
        text.remove_prefix(n);
    }
}

namespace {

ptrdiff_t read_fd(void *context, void *buffer, size_t size)
{
    return platform_read(*static_cast<const int *>(context), buffer, size);
}

}  // namespace

void reader_init_fd(reader *r, int fd, writer *flush_first)
{
    reader_init_source(r, {read_fd, &r->fd}, flush_first);
    r->fd = fd;
}

void reader_init_source(reader *r, byte_source source, writer *flush_first)
{
    r->source = source;
    r->fd = -1;
    r->next = r->end = r->buffer;
    r->ended = false;
    r->failed = false;
    r->flush_first = flush_first;
    r->at_terminal = false;
    r->editor = nullptr;
    r->prompted = false;
    r->prompt = {};
    r->continuation = {};
    r->interrupted = false;
}

void reader_use_terminal(reader *r, line_editor *editor)
{
    r->at_terminal = true;
    r->editor = editor;
}

void reader_prompt(reader *r, writer *out, std::string_view prompt)
{
    r->prompted = true;
    if (r->editor != nullptr)
        r->prompt = prompt;
    else
        writer_put(out, prompt);
}

void reader_set_continuation(reader *r, std::string_view label)
{
    r->continuation = label;
}

void reader_catch_interrupts(reader *r)
{
    if (r->editor != nullptr)
        line_editor_catch_interrupts(r->editor);
}

bool reader_take_dropped(reader *r)
{
    bool interrupted = r->interrupted;
    r->interrupted = false;
    return interrupted;
}

void reader_init_memory(reader *r, const unsigned char *data, size_t size)
{
    reader_init_source(r, {nullptr, nullptr}, nullptr);
    r->next = data;
    r->end = data + size;
}

namespace {

// Typing never shares a line with what the program echoed of the lines
// before; the editor shows the label itself.
void start_continuation(reader *r, writer *out)
{
    if (writer_mid_line(out))
        writer_put_char(out, '\n');
    if (r->editor == nullptr && !r->continuation.empty())
        writer_put(out, r->continuation);
}

}  // namespace

// The program is about to wait for input: what it printed is shown first,
// on a terminal and on a pipe alike.
bool reader_fill(reader *r)
{
    if (r->interrupted)
        return false;
    if (r->ended || r->source.read == nullptr) {
        r->ended = true;
        return false;
    }
    bool continues = !r->prompted;
    r->prompted = false;
    if (continues && r->at_terminal && r->flush_first != nullptr)
        start_continuation(r, r->flush_first);
    if (r->flush_first != nullptr && !writer_flush(r->flush_first)) {
        r->ended = true;
        return false;
    }
    if (r->editor != nullptr) {
        bool interrupted = false;
        std::string_view line =
            line_editor_read(r->editor, continues ? r->continuation : r->prompt, &interrupted);
        if (interrupted) {
            if (!continues && line.empty())
                line_editor_end_by_interrupt(r->editor);
            r->interrupted = true;
            r->next = r->end = r->buffer;
            return false;
        }
        r->next = reinterpret_cast<const unsigned char *>(line.data());
        r->end = r->next + line.size();
    } else {
        ptrdiff_t got = r->source.read(r->source.context, r->buffer, sizeof r->buffer);
        r->failed = got < 0;
        r->next = r->buffer;
        r->end = r->buffer + (r->failed ? 0 : got);
    }
    r->ended = r->next == r->end;
    if (!r->ended && r->at_terminal && r->flush_first != nullptr)
        writer_line_ended(r->flush_first);  // the user's Enter
    return !r->ended;
}

void reader_give_back(reader *r)
{
    if (r->fd >= 0 && r->editor == nullptr && r->next != r->end)
        platform_seek_back(r->fd, static_cast<size_t>(r->end - r->next));
    r->next = r->end;
}
