#include "iobuf.h"

#include "platform.h"

#include <algorithm>
#include <cstring>

void writer_init_fd(writer *w, int fd)
{
    w->fd = fd;
    w->memory = nullptr;
    w->used = 0;
    w->last = '\n';
    w->failed = false;
    w->flushed = 0;
    w->fault_told = false;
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
    w->flushed += w->used;
    w->used = 0;
    return !w->failed;
}

void writer_line_ended(writer *w)
{
    writer_flush(w);
    w->last = '\n';
}

void writer_line_left_open(writer *w)
{
    writer_flush(w);
    w->last = ' ';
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

void reader_init_source(reader *r, byte_source source, int seekable_fd)
{
    r->source = source;
    r->fd = seekable_fd;
    r->next = r->end = r->start = r->buffer;
    r->ended = false;
    r->failed = false;
    r->dropped = false;
    r->before = 0;
    r->encoding = text_encoding::utf8;
    r->keeping = false;
    r->kept.clear();
    r->kept_to = r->next;
    r->counting_lines = false;
    r->line_ends = 0;
    r->cr_counted = false;
    r->counted_to = r->next;
}

bool reader_take_dropped(reader *r)
{
    bool dropped = r->dropped;
    r->dropped = false;
    return dropped;
}

void reader_init_memory(reader *r, const unsigned char *data, size_t size)
{
    reader_init_source(r, {}, -1);
    r->next = r->start = r->kept_to = r->counted_to = data;
    r->end = data + size;
}

void reader_keep(reader *r)
{
    r->keeping = true;
    r->kept.clear();
    r->kept_to = r->next;
}

std::string_view reader_kept(reader *r)
{
    if (!r->keeping)
        return {};
    r->kept.append(reinterpret_cast<const char *>(r->kept_to),
                   static_cast<size_t>(r->next - r->kept_to));
    r->kept_to = r->next;
    return r->kept;
}

void reader_count_lines(reader *r)
{
    r->counting_lines = true;
    r->line_ends = 0;
    r->cr_counted = false;
    r->counted_to = r->next;
}

// The LFs are counted in blocks whose counts fit in a byte, so that the
// compiler compares many bytes at once; a search from one line end to the
// next costs more where lines are as short as expressions. A CR is rare,
// and is searched for.
uint64_t count_line_ends(std::string_view text, bool *cr)
{
    if (text.empty())
        return 0;
    uint64_t ends = 0;
    for (size_t at = 0; at < text.size(); at += 255) {
        std::string_view block = text.substr(at, 255);
        uint8_t lfs = 0;
        for (char c : block)
            lfs += c == '\n';
        ends += lfs;
    }
    for (size_t at = 0; (at = text.find('\r', at)) != std::string_view::npos; at++)
        if (at + 1 == text.size() || text[at + 1] != '\n')
            ends++;
    if (*cr && text[0] == '\n')
        ends--;  // the CR before it ended the line, and was counted
    *cr = text.back() == '\r';
    return ends;
}

uint64_t reader_line_ends(reader *r)
{
    r->line_ends += count_line_ends({reinterpret_cast<const char *>(r->counted_to),
                                     static_cast<size_t>(r->next - r->counted_to)},
                                    &r->cr_counted);
    r->counted_to = r->next;
    return r->line_ends;
}

bool reader_fill(reader *r)
{
    if (r->dropped)
        return false;
    if (r->ended || r->source.read == nullptr) {
        r->ended = true;
        return false;
    }
    if (r->keeping)
        reader_kept(r);
    if (r->counting_lines)
        reader_line_ends(r);
    r->before += static_cast<uint64_t>(r->end - r->start);
    ptrdiff_t got = r->source.read(r->source.context, r->buffer, sizeof r->buffer);
    r->next = r->end = r->start = r->kept_to = r->counted_to = r->buffer;
    if (got == line_dropped) {
        r->dropped = true;
        return false;
    }
    r->failed = got < 0;
    if (got > 0)
        r->end += got;
    r->ended = r->next == r->end;
    return !r->ended;
}

namespace {

// Reads on until `wanted` bytes not yet taken are in the buffer; those are
// moved to its start, so that what a symbol still needs to be told apart
// is not lost. False when the input ends first.
bool reader_look_ahead(reader *r, size_t wanted)
{
    while (static_cast<size_t>(r->end - r->next) < wanted) {
        if (r->ended || r->dropped || r->source.read == nullptr)
            return false;
        if (r->keeping)
            reader_kept(r);
        if (r->counting_lines)
            reader_line_ends(r);
        size_t left = static_cast<size_t>(r->end - r->next);
        r->before += static_cast<uint64_t>(r->next - r->start);
        std::memmove(r->buffer, r->next, left);
        r->next = r->start = r->kept_to = r->counted_to = r->buffer;
        r->end = r->buffer + left;
        ptrdiff_t got = r->source.read(r->source.context, r->buffer + left,
                                       sizeof r->buffer - left);
        if (got == line_dropped) {
            r->dropped = true;
            return false;
        }
        r->failed = got < 0;
        if (got <= 0) {
            r->ended = true;
            return false;
        }
        r->end += got;
    }
    return true;
}

// The unit (text_unit_at) that starts with the `taken` bytes (the symbol's
// lead, or none) and goes on in those not yet taken, read on for as long
// as more could change it; one byte at least is there.
text_unit reader_unit(reader *r, std::string_view taken)
{
    char window[4];
    taken.copy(window, taken.size());
    for (;;) {
        size_t more = std::min(sizeof window - taken.size(), static_cast<size_t>(r->end - r->next));
        std::memcpy(window + taken.size(), r->next, more);
        text_unit unit = text_unit_at({window, taken.size() + more}, r->encoding);
        if (!unit.cut || !reader_look_ahead(r, more + 1))
            return unit;
    }
}

void reader_take(reader *r, size_t size, std::string *symbol)
{
    symbol->append(reinterpret_cast<const char *>(r->next), size);
    r->next += size;
}

}  // namespace

size_t reader_take_char(reader *r, int lead, std::string *symbol)
{
    symbol->assign(1, static_cast<char>(lead));
    text_unit unit = reader_unit(r, *symbol);
    reader_take(r, unit.size - 1, symbol);
    while (!unit.valid) {
        if (r->next == r->end && !reader_look_ahead(r, 1))
            break;
        unit = reader_unit(r, {});
        if (unit.valid)
            break;
        reader_take(r, unit.size, symbol);
    }
    return symbol->size();
}

void reader_give_back(reader *r)
{
    if (r->keeping)
        reader_kept(r);
    if (r->counting_lines)
        reader_line_ends(r);
    if (r->fd >= 0 && r->next != r->end)
        platform_seek_back(r->fd, static_cast<size_t>(r->end - r->next));
    r->next = r->end;
    r->kept_to = r->counted_to = r->next;
}
