// The encodings the texts can be written in, and the choice between them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstddef>
#include <string>
#include <string_view>

enum class text_encoding { utf8, gbk };

// GBK, GB2312, GB18030, CP936 and EUC-CN in any letter case name GBK;
// anything else, or nothing, is UTF-8.
text_encoding encoding_for_codeset(const char *codeset);

// Finds the codeset in a locale name such as "zh_CN.GBK@euro".
text_encoding encoding_for_locale_name(const char *name);

// What the console in front of this process shows; the locale is left as
// it was found.
text_encoding console_encoding();

// The two GBK bytes of a code point the texts use; false for others.
bool gbk_from_code_point(uint32_t code_point, uint16_t *gbk);

// The code point that starts the UTF-8 `text` (not empty), and in `*size`
// its bytes; a sequence cut short by the end of `text` is decoded as far as
// it goes, and a byte that starts none is a character of its own.
uint32_t utf8_decode(std::string_view text, size_t *size);

// Our own texts are valid UTF-8; they come out in the chosen encoding.
std::string encode_text(const char *utf8, text_encoding encoding);

// As encode_text, into `buffer`, which has room for the UTF-8 text (an
// encoded text is never longer); returns the length. Takes no memory.
size_t encode_text_into(const char *utf8, text_encoding encoding, char *buffer);
