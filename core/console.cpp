// What differs between platforms: how the console's encoding is found.
#include "encoding.h"

#include <clocale>
#include <cstdlib>
#include <langinfo.h>
#include <unistd.h>
#include <string>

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

}  // namespace

bool stream_is_terminal(FILE *stream)
{
    int fd = fileno(stream);
    return fd >= 0 && isatty(fd);
}

text_encoding console_encoding()
{
    const char *current = std::setlocale(LC_CTYPE, nullptr);
    std::string saved = current != nullptr ? current : "C";
    text_encoding encoding;
    if (std::setlocale(LC_CTYPE, "") != nullptr)
        encoding = encoding_for_codeset(nl_langinfo(CODESET));
    else
        encoding = encoding_for_locale_name(locale_name_from_environment());
    std::setlocale(LC_CTYPE, saved.c_str());
    return encoding;
}
