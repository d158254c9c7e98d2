// What differs between platforms: raw reads and writes of the standard
// streams, and how the console's encoding is found.
#include "encoding.h"
#include "platform.h"

#ifdef _WIN32

#include <io.h>
#include <windows.h>

#include <climits>

// The standard streams stay in text mode, as a console program's do: the C
// runtime turns CR LF into LF on input and LF into CR LF on output.
ptrdiff_t platform_read(int fd, void *buffer, size_t size)
{
    return _read(fd, buffer, static_cast<unsigned>(size < INT_MAX ? size : INT_MAX));
}

bool platform_write(int fd, const void *buffer, size_t size)
{
    const char *p = static_cast<const char *>(buffer);
    while (size > 0) {
        int put = _write(fd, p, static_cast<unsigned>(size < INT_MAX ? size : INT_MAX));
        if (put <= 0)
            return false;
        p += put;
        size -= static_cast<size_t>(put);
    }
    return true;
}

bool platform_is_terminal(int fd)
{
    return _isatty(fd) != 0;
}

// A file's identity is not at hand here; the console is the case that
// matters.
bool platform_same_output(int a, int b)
{
    return _isatty(a) != 0 && _isatty(b) != 0;
}

int platform_terminal_columns(int fd)
{
    CONSOLE_SCREEN_BUFFER_INFO info;
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(handle, &info))
        return 0;
    return info.srWindow.Right - info.srWindow.Left + 1;
}

// Text mode makes the bytes read differ from the bytes in the file, so
// there is no offset to go back to.
void platform_seek_back(int, size_t)
{
}

// GBK, as the console of a Chinese system shows, unless the console has
// been switched to UTF-8 (chcp 65001).
text_encoding console_encoding()
{
    return GetConsoleOutputCP() == CP_UTF8 ? text_encoding::utf8 : text_encoding::gbk;
}

#else

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A call that failed with EINTR is tried again, and one that would block
// on a non-blocking descriptor waits until it can go on.
bool may_retry(int fd, short events)
{
    if (errno == EINTR)
        return true;
    if (errno != EAGAIN && errno != EWOULDBLOCK)
        return false;
    pollfd ready = {fd, events, 0};
    return poll(&ready, 1, -1) >= 0 || errno == EINTR;
}

}  // namespace

ptrdiff_t platform_read(int fd, void *buffer, size_t size)
{
    for (;;) {
        ssize_t got = read(fd, buffer, size);
        if (got >= 0 || !may_retry(fd, POLLIN))
            return got;
    }
}

bool platform_write(int fd, const void *buffer, size_t size)
{
    const char *p = static_cast<const char *>(buffer);
    while (size > 0) {
        ssize_t put = write(fd, p, size);
        if (put < 0 && may_retry(fd, POLLOUT))
            continue;
        if (put <= 0)
            return false;
        p += put;
        size -= static_cast<size_t>(put);
    }
    return true;
}

bool platform_is_terminal(int fd)
{
    return isatty(fd) == 1;
}

bool platform_same_output(int a, int b)
{
    struct stat sa, sb;
    return fstat(a, &sa) == 0 && fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

int platform_terminal_columns(int fd)
{
    winsize size;
    if (ioctl(fd, TIOCGWINSZ, &size) != 0)
        return 0;
    return size.ws_col;
}

// Fails harmlessly on pipes and terminals, which cannot seek.
void platform_seek_back(int fd, size_t count)
{
    lseek(fd, -static_cast<off_t>(count), SEEK_CUR);
}

namespace {

// The name the C library would use for LC_CTYPE, for a locale that is
// named but not installed.
const char *locale_name_from_environment()
{
    for (const char *var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char *value = std::getenv(var);
        if (value != nullptr && *value != '\0')
            return value;
    }
    return nullptr;
}

// The C locale, or a name that says its codeset, as in "zh_CN.GBK": the
// locale's data, if it is installed, says the same.
bool name_tells_codeset(const char *name)
{
    return name == nullptr || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0 ||
           std::strchr(name, '.') != nullptr;
}

}  // namespace

// The codeset of the user's locale. Loading a locale costs more than a
// short run's whole work, so that is done only when the name alone does
// not tell, as with "zh_CN"; the program's locale then goes back to "C",
// which it runs in, so numbers are read and printed as there. Nothing here
// takes memory that can run short unseen: a locale that cannot be loaded
// is judged by its name, and the message that memory ran out needs the
// encoding.
text_encoding console_encoding()
{
    const char *name = locale_name_from_environment();
    if (name_tells_codeset(name))
        return encoding_for_locale_name(name);
    if (std::setlocale(LC_CTYPE, "") == nullptr)
        return encoding_for_locale_name(name);
    text_encoding encoding = encoding_for_codeset(nl_langinfo(CODESET));
    std::setlocale(LC_CTYPE, "C");
    return encoding;
}

#endif
