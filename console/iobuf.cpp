#include "iobuf.h"

#include "line_editor.h"
#include "platform.h"

#include <charconv>
#include <cmath>
#include <cstring>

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

// Numbers are printed straight into the buffer, with room made first.
char *writer_room(writer *w, size_t size)
{
    if (sizeof w->buffer - w->used < size)
        writer_flush(w);
    return w->buffer + w->used;
}

}  // namespace

void writer_put_int(writer *w, int32_t value)
{
    char *end = w->buffer + sizeof w->buffer;
    w->used = std::to_chars(writer_room(w, 16), end, value).ptr - w->buffer;
}

namespace {

// The value in millionths, rounded half to even as printf rounds, when it
// fits in 64 bits: the value is m * 2^e exactly, and m * 10^6 * 2^e is
// worked out in 128-bit integers. False for larger values, infinities and
// not-a-number.
bool millionths(double value, uint64_t *out)
{
#ifndef __SIZEOF_INT128__
    return false;
#else
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    int biased = static_cast<int>(bits >> 52 & 0x7FF);
    uint64_t m = bits & ((uint64_t{1} << 52) - 1);
    if (biased == 0x7FF)
        return false;
    if (biased != 0)
        m |= uint64_t{1} << 52;
    int e = (biased != 0 ? biased : 1) - 1075;
    unsigned __int128 n = static_cast<unsigned __int128>(m) * 1000000, q;
    if (e >= 0) {
        if (e > 40)
            return false;
        q = n << e;
    } else if (e <= -128) {
        q = 0;  // n < 2^73: less than half a millionth
    } else {
        q = n >> -e;
        unsigned __int128 rest = n - (q << -e), half = static_cast<unsigned __int128>(1) << (-e - 1);
        if (rest > half || (rest == half && (q & 1) != 0))
            q++;
    }
    if (q >> 64 != 0)
        return false;
    *out = static_cast<uint64_t>(q);
    return true;
#endif
}

}  // namespace

// Fixed notation with six decimals is exact, as printf's is; infinities and
// not-a-number come out as "inf", "-inf", "nan" and "-nan". Values of
// ordinary size take a shorter way than the general conversion.
void writer_put_real(writer *w, double value)
{
    // the largest double has 309 digits before the point
    char *start = writer_room(w, 400), *end = w->buffer + sizeof w->buffer;
    uint64_t q;
    if (!millionths(value, &q)) {
#if __cpp_lib_to_chars
        w->used = std::to_chars(start, end, value, std::chars_format::fixed, 6).ptr - w->buffer;
#else
        // A C++ library without to_chars for reals (the WebAssembly build's).
        w->used += std::snprintf(start, end - start, "%f", value);
#endif
        return;
    }
    if (std::signbit(value))
        *start++ = '-';
    start = std::to_chars(start, end, q / 1000000).ptr;
    *start++ = '.';
    uint32_t fraction = static_cast<uint32_t>(q % 1000000);
    for (int i = 6; i-- > 0; fraction /= 10)
        start[i] = static_cast<char>('0' + fraction % 10);
    w->used = start + 6 - w->buffer;
}

void reader_init_fd(reader *r, int fd, writer *flush_first)
{
    r->fd = fd;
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

bool reader_take_interrupt(reader *r)
{
    bool interrupted = r->interrupted;
    r->interrupted = false;
    return interrupted;
}

void reader_init_memory(reader *r, const unsigned char *data, size_t size)
{
    reader_init_fd(r, -1, nullptr);
    r->next = data;
    r->end = data + size;
}

namespace {

// Typing never shares a line with what the program echoed of the lines
// before; the editor shows the label itself.
void start_continuation(reader *r, writer *out)
{
    if (out->used > 0)  // written since the last read, which flushed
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
    if (r->ended || r->fd < 0) {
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
        line_read how;
        std::string_view line =
            line_editor_read(r->editor, continues ? r->continuation : r->prompt, &how);
        r->failed = how == line_read::failed;
        if (how == line_read::interrupted) {
            if (!continues && line.empty())
                line_editor_end_by_interrupt(r->editor);
            r->interrupted = true;
            r->next = r->end = r->buffer;
            return false;
        }
        r->next = reinterpret_cast<const unsigned char *>(line.data());
        r->end = r->next + line.size();
    } else {
        ptrdiff_t got = platform_read(r->fd, r->buffer, sizeof r->buffer);
        r->failed = got < 0;
        r->next = r->buffer;
        r->end = r->buffer + (r->failed ? 0 : got);
    }
    r->ended = r->next == r->end;
    return !r->ended;
}

void reader_give_back(reader *r)
{
    if (r->fd >= 0 && r->editor == nullptr && r->next != r->end)
        platform_seek_back(r->fd, static_cast<size_t>(r->end - r->next));
    r->next = r->end;
}
