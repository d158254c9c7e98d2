#include "encoding.h"
#include "iobuf.h"
#include "texts.h"

#include <gtest/gtest.h>

#include <iconv.h>
#include <memory>
#include <string>

namespace {

TEST(Encoding, GbkFamilyCodesetsInAnyCase)
{
    for (const char *name : {"GBK", "gbk", "GB2312", "gb2312", "GB18030", "CP936", "cp936",
                             "EUC-CN", "euc-cn", "euccn"})
        EXPECT_EQ(encoding_for_codeset(name), text_encoding::gbk) << name;
    for (const char *name : {"UTF-8", "utf8", "ANSI_X3.4-1968", "ISO-8859-1", "BIG5", "GBKX", ""})
        EXPECT_EQ(encoding_for_codeset(name), text_encoding::utf8) << name;
    EXPECT_EQ(encoding_for_codeset(nullptr), text_encoding::utf8);
}

TEST(Encoding, CodesetOfALocaleName)
{
    EXPECT_EQ(encoding_for_locale_name("zh_CN.GBK"), text_encoding::gbk);
    EXPECT_EQ(encoding_for_locale_name("zh_CN.gb18030@stroke"), text_encoding::gbk);
    EXPECT_EQ(encoding_for_locale_name("zh_CN.UTF-8"), text_encoding::utf8);
    EXPECT_EQ(encoding_for_locale_name("zh_CN"), text_encoding::utf8);
    EXPECT_EQ(encoding_for_locale_name("C"), text_encoding::utf8);
    EXPECT_EQ(encoding_for_locale_name(nullptr), text_encoding::utf8);
}

// What the C library's own converter makes of a UTF-8 text.
std::string iconv_to_gbk(const std::string &utf8)
{
    iconv_t cd = iconv_open("GBK", "UTF-8");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    std::string in = utf8, out(utf8.size() * 2 + 16, '\0');
    char *ip = in.data(), *op = out.data();
    size_t il = in.size(), ol = out.size();
    EXPECT_NE(iconv(cd, &ip, &il, &op, &ol), static_cast<size_t>(-1)) << utf8;
    iconv_close(cd);
    out.resize(out.size() - ol);
    return out;
}

TEST(Encoding, EveryTextInGbkMatchesTheCLibrary)
{
    text_set utf8, gbk;
    texts_load(&utf8, text_encoding::utf8);
    texts_load(&gbk, text_encoding::gbk);
    texts_load_steps(&utf8);
    texts_load_steps(&gbk);
    for (int id = 0; id < text_count; id++) {
        const char *source = text_utf8(static_cast<text_id>(id));
        EXPECT_EQ(text_get(&utf8, static_cast<text_id>(id)), source);
        // GBK lacks the return symbol: an arrow stands in for it
        if (id == text_steps_line_break)
            source = "↙";
        EXPECT_EQ(text_get(&gbk, static_cast<text_id>(id)), iconv_to_gbk(source)) << source;
    }
}

// The symbol the decoder finds at the start of each text: a character, or
// the run of bytes that make none, which is shown as one.
TEST(Decoder, TellsCharactersFromRunsOfBytesThatMakeNone)
{
    struct {
        text_encoding encoding;
        std::string text;
        size_t size;
        bool valid;
        int width;
    } cases[] = {
        {text_encoding::utf8, "+1", 1, true, 1},
        {text_encoding::utf8, "\x7F", 1, true, 1},
        {text_encoding::utf8, "\xC3\xA9", 2, true, 1},              // é
        {text_encoding::utf8, "中=", 3, true, 2},
        {text_encoding::utf8, "\xED\x9F\xBF", 3, true, 1},         // U+D7FF
        {text_encoding::utf8, "\xF4\x8F\xBF\xBF", 4, true, 1},     // U+10FFFF
        {text_encoding::utf8, "\xE4\xB8", 2, false, 2},             // cut by the end
        {text_encoding::utf8, "\xE4\xB8" "2=", 2, false, 2},        // cut by a digit
        {text_encoding::utf8, "\xC0\xAF", 2, false, 2},             // overlong '/'
        {text_encoding::utf8, "\xE0\x80\xAF", 3, false, 3},
        {text_encoding::utf8, "\xF0\x8F\xBF\xBF", 4, false, 4},
        {text_encoding::utf8, "\xED\xA0\x80", 3, false, 3},         // a surrogate
        {text_encoding::utf8, "\xF4\x90\x80\x80", 4, false, 4},     // above U+10FFFF
        {text_encoding::utf8, "\xF5\x80\x80\x80", 4, false, 4},
        {text_encoding::utf8, "\x80\xBF\x80 ", 3, false, 3},        // lone continuations
        {text_encoding::utf8, "\xFF中", 1, false, 1},                // up to a good character
        {text_encoding::utf8, "\xE4\xB8\xE4\xB8\xAD", 2, false, 2},  // a cut one, then 中
        {text_encoding::utf8, "\xED\xA0\x80\xF4\x90\x80\x80\xFE!", 8, false, 8},
        {text_encoding::gbk, "\xD6\xD0", 2, true, 2},               // 中
        {text_encoding::gbk, "\x81\x40", 2, true, 2},               // a second byte in ASCII
        {text_encoding::gbk, "\xA2\x40", 1, false, 1},              // a pair GBK lacks
        {text_encoding::gbk, "\xA2\xA0=", 2, false, 2},
        {text_encoding::gbk, "\xFF\xFF", 2, false, 2},
        {text_encoding::gbk, "\x80\xFF", 1, true, 1},               // the euro sign
        {text_encoding::gbk, "\xD6", 1, false, 1},
        {text_encoding::gbk, "\x81\x7F", 1, false, 1},
        {text_encoding::gbk, "\x81\x30\x81\x30", 4, false, 4},     // GB18030's four bytes
        {text_encoding::gbk, "\x81\x30\x81\x30\xFF\xD6\xD0", 5, false, 5},
        {text_encoding::gbk, "\x81\x30\x81=", 1, false, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        text_char ch = text_char_at(c.text, c.encoding);
        EXPECT_EQ(ch.size, c.size);
        EXPECT_EQ(ch.valid, c.valid);
        EXPECT_EQ(ch.width, c.width);
        if (!c.valid) {
            EXPECT_EQ(text_code_point(c.text, c.encoding), 0u);
        }
    }
}

// Whether the C library's converter reads all of `bytes` as characters.
bool iconv_reads(const char *encoding, const std::string &bytes)
{
    iconv_t cd = iconv_open("UTF-32LE", encoding);
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    std::string in = bytes, out(64, '\0');
    char *ip = in.data(), *op = out.data();
    size_t il = in.size(), ol = out.size();
    bool read = iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1) && il == 0;
    iconv_close(cd);
    return read;
}

// Whether the decoder reads all of `bytes` as characters.
bool decoder_reads(text_encoding encoding, std::string_view bytes)
{
    for (text_unit unit{}; !bytes.empty(); bytes.remove_prefix(unit.size))
        if (!(unit = text_unit_at(bytes, encoding)).valid)
            return false;
    return true;
}

// Every sequence of a byte above ASCII and a few more is all characters to
// the decoder exactly when it is to the C library: each pair, and each
// lead with telling second, third and fourth bytes.
TEST(Decoder, AgreesWithTheCLibraryOnSequencesAfterEveryLead)
{
    int disagree = 0;
    auto check = [&disagree](text_encoding encoding, const std::string &s) {
        const char *name = encoding == text_encoding::gbk ? "GBK" : "UTF-8";
        if (decoder_reads(encoding, s) != iconv_reads(name, s) && disagree++ < 10)
            ADD_FAILURE() << name << " " << testing::PrintToString(s);
    };
    const unsigned telling[] = {0x00, 0x30, 0x40, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0,
                                0xFE, 0xFF};
    for (unsigned lead = 0x80; lead <= 0xFF; lead++) {
        std::string one(1, static_cast<char>(lead));
        for (text_encoding encoding : {text_encoding::utf8, text_encoding::gbk}) {
            check(encoding, one);
            for (unsigned second = 0; second <= 0xFF; second++)
                check(encoding, one + static_cast<char>(second));
        }
        for (unsigned second : telling)
            for (unsigned third : telling) {
                std::string three = one + static_cast<char>(second) + static_cast<char>(third);
                check(text_encoding::utf8, three);
                for (unsigned fourth : telling)
                    check(text_encoding::utf8, three + static_cast<char>(fourth));
            }
    }
}

ptrdiff_t read_one(void *context, void *buffer, size_t size)
{
    auto *rest = static_cast<std::string_view *>(context);
    if (rest->empty() || size == 0)
        return 0;
    *static_cast<char *>(buffer) = (*rest)[0];
    rest->remove_prefix(1);
    return 1;
}

// The reader takes a character whole and a run whole, though its bytes
// come one at a time, and leaves the character after the run.
TEST(Decoder, TheReaderTakesWhatTheDecoderFinds)
{
    struct {
        text_encoding encoding;
        std::string input;
        std::string symbol;
        int next;
    } cases[] = {
        {text_encoding::utf8, "中=", "中", '='},
        {text_encoding::utf8, "\xE4\xB8" "2", "\xE4\xB8", '2'},
        {text_encoding::utf8, "\xE4\xB8\xE4\xB8\xAD", "\xE4\xB8", 0xE4},
        {text_encoding::utf8, "\xED\xA0\x80\xFF\n", "\xED\xA0\x80\xFF", '\n'},
        {text_encoding::utf8, "\xF4\x90\x80\x80", "\xF4\x90\x80\x80", EOF},
        {text_encoding::gbk, "\xD6\xD0#", "\xD6\xD0", '#'},
        {text_encoding::gbk, "\xA2\x40", "\xA2", '@'},
        {text_encoding::gbk, "\x81\x30\x81\x30\xFF#", "\x81\x30\x81\x30\xFF", '#'},
    };
    for (const auto &c : cases) {
        for (bool whole : {true, false}) {
            SCOPED_TRACE(testing::PrintToString(c.input) + (whole ? " whole" : " a byte at a time"));
            auto in = std::make_unique<reader>();
            std::string_view rest = c.input;
            if (whole)
                reader_init_memory(in.get(), reinterpret_cast<const unsigned char *>(rest.data()),
                                   rest.size());
            else
                reader_init_source(in.get(), {read_one, &rest}, -1);
            in->encoding = c.encoding;
            std::string symbol;
            EXPECT_EQ(reader_take_char(in.get(), reader_get(in.get()), &symbol), c.symbol.size());
            EXPECT_EQ(symbol, c.symbol);
            EXPECT_EQ(reader_offset(in.get()), c.symbol.size());
            EXPECT_EQ(reader_get(in.get()), c.next);
        }
    }
}

}  // namespace
