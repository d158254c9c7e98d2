// Buffered reading and writing of bytes: a few system calls for a whole
// session instead of one library call per token.
#pragma once

#include "encoding.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

struct writer {
    int fd;               // where the bytes go, or -1 to collect them
    std::string *memory;  // in here
    size_t used;
    char last;            // the last byte before the buffer's, or '\n' at a line's start
    bool failed;          // a write went wrong; what follows is dropped
    uint64_t flushed;     // bytes that have left the buffer
    bool fault_told;      // a fault was reported: one that follows is not
    char buffer[1 << 16];
};

void writer_init_fd(writer *w, int fd);
void writer_init_memory(writer *w, std::string *memory);

// False once any write has failed.
bool writer_flush(writer *w);

// Whether what is shown ends inside a line: the one answer for where the
// next output starts. At the start, nothing has been written.
inline bool writer_mid_line(const writer *w)
{
    return (w->used > 0 ? w->buffer[w->used - 1] : w->last) != '\n';
}

// How many bytes have been written so far.
inline uint64_t writer_written(const writer *w)
{
    return w->flushed + w->used;
}

// What is shown now ends its line without a byte of ours: a line typed at
// a terminal ends with the user's Enter, a message on standard error ends
// its own line. Flushes first.
void writer_line_ended(writer *w);

// What is shown now may end inside a line without a byte of ours: the keys
// typed at a terminal before its reading failed. Flushes first.
void writer_line_left_open(writer *w);

inline void writer_put_char(writer *w, char c)
{
    if (w->used == sizeof w->buffer)
        writer_flush(w);
    w->buffer[w->used++] = c;
}

void writer_put_long(writer *w, std::string_view text);

inline void writer_put(writer *w, std::string_view text)
{
    if (text.size() > sizeof w->buffer - w->used) {
        writer_put_long(w, text);
        return;
    }
    std::memcpy(w->buffer + w->used, text.data(), text.size());
    w->used += text.size();
}

// Room for `size` bytes at the end of the buffer, which is flushed first
// if need be; the caller then moves `used` past what it put there.
inline char *writer_room(writer *w, size_t size)
{
    if (sizeof w->buffer - w->used < size)
        writer_flush(w);
    return w->buffer + w->used;
}

// Where a reader's bytes come from, when they are not all in memory: a
// read function on a context (the console session, console/session.h).
struct byte_source {
    // Takes what is there, up to `size` bytes, waiting for at least one;
    // 0 at the end of input, -1 on an error, line_dropped when what was
    // being typed has been dropped (Ctrl-C) and reading goes on.
    ptrdiff_t (*read)(void *context, void *buffer, size_t size);
    void *context;
};

constexpr ptrdiff_t line_dropped = -2;

struct reader {
    byte_source source;         // `read` is null when all the bytes are in memory
    int fd;                     // a file that can be sought back in, or -1
    const unsigned char *next;  // the bytes read and not yet taken
    const unsigned char *end;
    bool ended;                 // the end of input has been seen: no more reads
    bool failed;                // a read went wrong: the input ended early
    bool dropped;               // what was typed was dropped: no reads until taken
    const unsigned char *start; // where the bytes of this fill begin
    uint64_t before;            // bytes of the fills before this one
    text_encoding encoding;     // of the text read, for reader_take_char
    bool keeping;               // since reader_keep
    std::string kept;           // the text taken since then
    bool counting_lines;        // since reader_count_lines
    uint64_t line_ends;         // counted up to counted_to
    bool cr_counted;            // the last byte counted is a CR
    const unsigned char *counted_to;
    const unsigned char *kept_to;  // the bytes of this fill up to here are in `kept`
    unsigned char buffer[1 << 16];
};

// Reads from `source`; `seekable_fd` is the file it reads, when what was
// read and not taken can be handed back to it, or -1.
void reader_init_source(reader *r, byte_source source, int seekable_fd);

// True, once, when what was being typed has been dropped (by Ctrl-C);
// reading goes on.
bool reader_take_dropped(reader *r);

// Reads from `size` bytes at `data`, which must outlive the reader.
void reader_init_memory(reader *r, const unsigned char *data, size_t size);

// False at the end of input (as the source says: the console session says
// so once its output has failed, as a program that cannot write stops
// reading), after a read error, and after a drop.
bool reader_fill(reader *r);

// Hands the bytes read but not taken back to a seekable input, so that
// the next reader of the file starts right after the last byte taken.
void reader_give_back(reader *r);

// How many bytes have been taken since the reader began: the place of the
// next byte in the whole input.
inline uint64_t reader_offset(const reader *r)
{
    return r->before + static_cast<uint64_t>(r->next - r->start);
}

// Keeps every byte taken from now on (the place of its first byte is
// reader_offset now), until reader_keep is called again or
// reader_stop_keeping. The text is the reader's: each listener that wants
// an expression's text asks for it as the expression starts, and all read
// the one copy. Costs nothing per byte: what a fill brought is copied when
// it is left.
void reader_keep(reader *r);

// Inline, as a calculator stops keeping before it discards the rest of
// each line.
inline void reader_stop_keeping(reader *r)
{
    r->keeping = false;
    r->kept.clear();
}

// The text kept so far, up to the last byte taken; empty when none is kept.
std::string_view reader_kept(reader *r);

// Counts the line ends taken from now on; a fill counts what it leaves,
// so that each byte is counted once, and only when asked for.
void reader_count_lines(reader *r);

// The line ends taken since reader_count_lines.
uint64_t reader_line_ends(reader *r);

// The line ends in `text`: an LF, a CR LF and a lone CR are one each.
// `cr` says that the text before it ended with a CR (so that an LF first
// is the end of that line), and is left saying it of `text`.
uint64_t count_line_ends(std::string_view text, bool *cr);

// The bytes read and not yet taken, as far as they have been read: at a
// terminal, the rest of the line typed.
inline std::string_view reader_pending(const reader *r)
{
    return {reinterpret_cast<const char *>(r->next), static_cast<size_t>(r->end - r->next)};
}

// `lead` was just taken: takes the bytes that follow it in the same
// symbol, as the reader's encoding has them (text_char_at), so that a
// character is never taken apart and a run of bytes that make none is
// taken whole. Puts the symbol, `lead` first, in `symbol` and returns its
// size. Reads on as far as the symbol needs, keeping what is not taken.
size_t reader_take_char(reader *r, int lead, std::string *symbol);

// The next byte without taking it, or EOF.
inline int reader_peek(reader *r)
{
    if (r->next == r->end && !reader_fill(r))
        return EOF;
    return *r->next;
}

// Takes the byte that reader_peek has shown.
inline void reader_skip(reader *r)
{
    r->next++;
}

inline int reader_get(reader *r)
{
    int c = reader_peek(r);
    if (c != EOF)
        reader_skip(r);
    return c;
}
