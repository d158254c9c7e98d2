#include "io.h"

#include "platform.h"

#include <charconv>

void writer_init_fd(writer *w, int fd)
{
    w->fd = fd;
    w->memory = nullptr;
    w->used = 0;
    w->failed = false;
}

void writer_init_memory(writer *w, std::string *memory)
{
    writer_init_fd(w, -1);
    w->memory = memory;
}

bool writer_flush(writer *w)
{
    if (w->used > 0 && !w->failed) {
        if (w->memory != nullptr)
            w->memory->append(w->buffer, w->used);
        else if (!platform_write(w->fd, w->buffer, w->used))
            w->failed = true;
    }
    w->used = 0;
    return !w->failed;
}

void writer_put(writer *w, std::string_view text)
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

void writer_put_int(writer *w, int32_t value)
{
    char text[16];
    auto done = std::to_chars(text, text + sizeof text, value);
    writer_put(w, std::string_view(text, done.ptr - text));
}

// Fixed notation with six decimals is exact, as printf's is; infinities and
// not-a-number come out as "inf", "-inf", "nan" and "-nan".
void writer_put_real(writer *w, double value)
{
    char text[400];  // the largest double has 309 digits before the point
    auto done = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    writer_put(w, std::string_view(text, done.ptr - text));
}

void reader_init_fd(reader *r, int fd, writer *flush_first)
{
    r->fd = fd;
    r->next = r->end = r->buffer;
    r->ended = false;
    r->flush_first = flush_first;
}

void reader_init_memory(reader *r, const unsigned char *data, size_t size)
{
    reader_init_fd(r, -1, nullptr);
    r->next = data;
    r->end = data + size;
}

// The program is about to wait for input: what it printed is shown first,
// on a terminal and on a pipe alike.
bool reader_fill(reader *r)
{
    if (r->ended || r->fd < 0) {
        r->ended = true;
        return false;
    }
    if (r->flush_first != nullptr)
        writer_flush(r->flush_first);
    size_t got = platform_read(r->fd, r->buffer, sizeof r->buffer);
    if (got == 0) {
        r->ended = true;
        return false;
    }
    r->next = r->buffer;
    r->end = r->buffer + got;
    return true;
}
