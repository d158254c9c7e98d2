#include "encoding.h"
#include "texts.h"

#include <gtest/gtest.h>

#include <iconv.h>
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

}  // namespace
