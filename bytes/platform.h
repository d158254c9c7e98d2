// What differs between platforms, behind a few plain calls.
#pragma once

#include <cstddef>

// Reads what is there, up to `size` bytes, waiting for at least one; 0 at
// the end of input, -1 on an error.
ptrdiff_t platform_read(int fd, void *buffer, size_t size);

// Writes all `size` bytes; false on an error.
bool platform_write(int fd, const void *buffer, size_t size);

// Moves the offset of a seekable input `count` bytes back; elsewhere it
// does nothing.
void platform_seek_back(int fd, size_t count);

// True when `fd` is a terminal (a console on Windows).
bool platform_is_terminal(int fd);

// True when what is written to `a` and `b` shows on the same lines: one
// file or one terminal.
bool platform_same_output(int a, int b);

// The columns of the terminal (console window) that `fd` is, or 0 when it
// is none or does not say.
int platform_terminal_columns(int fd);
