// The encodings the texts can be written in, and the choice between them.
#pragma once

#include <cstddef>
#include <cstdint>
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
// its bytes: for a character text_char_at finds valid, such as those of
// our own texts; other bytes are decoded as far as they go.
uint32_t utf8_decode(std::string_view text, size_t *size);

// The one reading of characters, for everything that reads one: what
// starts `text` (not empty) in `encoding`. A character (`valid`): an ASCII
// byte; in UTF-8 a shortest form of a code point up to U+10FFFF that is no
// surrogate; in GBK 0x80 (the euro sign) or a double-byte pair that GBK
// has. Anything else is not a character: one byte, or in GBK GB18030's
// four-byte form, which GBK does not have. `cut` tells that the end of
// `text` came while more bytes could still have made a character (or a
// four-byte form): a reader that can read on should, before it believes
// the answer.
struct text_unit {
    size_t size;
    bool valid;
    bool cut;
};

text_unit text_unit_at(std::string_view text, text_encoding encoding);

// The symbol that starts `text` (not empty) in `encoding`: a character, or
// else the longest run of units (text_unit_at) none of which is one, so that
// the run is shown as one symbol of escapes; its bytes, and the columns a
// terminal gives it. A GBK console gives every double-byte character two
// columns; a UTF-8 terminal gives two to the wide characters of East Asian
// scripts alone; a byte that is no character gets one.
struct text_char {
    size_t size;
    int width;
    bool valid;
};

text_char text_char_beyond_ascii(std::string_view text, text_encoding encoding);

// Inline: an ASCII byte stands alone and takes a column in either
// encoding, which spares a call for most of what is measured.
inline text_char text_char_at(std::string_view text, text_encoding encoding)
{
    return static_cast<unsigned char>(text[0]) < 0x80 ? text_char{1, 1, true}
                                                       : text_char_beyond_ascii(text, encoding);
}

// The code point of the character that starts `text`, as text_char_at
// takes it; for a GBK character, only those the texts use are known, and
// any other is 0, as for bytes that make no character.
uint32_t text_code_point(std::string_view text, text_encoding encoding);

// The columns `text` takes at a terminal.
int text_width(std::string_view text, text_encoding encoding);

// Our own texts are valid UTF-8; they come out in the chosen encoding.
std::string encode_text(const char *utf8, text_encoding encoding);

// As encode_text, into `buffer`, which has room for the UTF-8 text (an
// encoded text is never longer); returns the length. Takes no memory.
size_t encode_text_into(const char *utf8, text_encoding encoding, char *buffer);
