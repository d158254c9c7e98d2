// Our reading and printing of numbers against the C library's own: for each
// input, what " %lf" consumes and the value it gives must be the same.
#include "c_library_read.h"
#include "numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// Our reader both ways it goes: from memory, and one byte a read, where
// every number reaches the end of what has been read.
void expect_same_read_of(const std::string &input)
{
    read_outcome want = c_library_read(input, " %lf");
    for (bool one_byte_a_read : {false, true}) {
        read_outcome got = our_read(input, one_byte_a_read);
        EXPECT_TRUE(same_read(input, want, got))
            << '"' << input << "\"" << (one_byte_a_read ? ", one byte a read" : "") << ": ours "
            << got.result << " (" << static_cast<int>(got.ours) << "), " << got.consumed << ", "
            << got.value << "; C library's " << want.result << ", " << want.consumed << ", "
            << want.value;
    }
}

// A number is read where it stands in memory only when a byte follows it:
// each input is tried with a '=' after it too.
void expect_same_read(const std::string &input)
{
    for (const std::string &text : {input, input + "="})
        expect_same_read_of(text);
}

TEST(ScanReal, TrickyCasesAsTheCLibraryReadsThem)
{
    const char *cases[] = {
        "", " ", " \t\n\v\f\r", "1", "  42=", "-1.5*2", "+7", "-", "+", "- 1", "-(", "+=",
        ".", ".5", "5.", "-.", "-.5", "..5", "1.2.3", "1e", "1e=", "1e+", "1e-", "1e+5", "1E5",
        "1e5e3", "1e+-5", ".e5", "1.e5", "e5", "0", "00", "007", "0.", "0e", "0x", "0X", "0x=",
        "0x1", "0x1p3", "0X1P-3", "0x1p", "0x1p+", "0x.8", "0x.", "-0x", "+0x1", "0xg",
        "0x1e3", "0x1.fp1z", "0xep", "i", "in", "inf", "INF", "infx", "infi", "infin",
        "infinit", "infinity", "INFINITYx", "infinix", "-inf", "+infinity", "n", "na",
        "nan", "NaN", "nan(", "nan(1)", "-nan", "nax", "ix", "(1)", "=", "a", "\xff",
        "1\xff", "12345678901234567890", "1e999999", "-1e999999", "1e-999999", "4.9e-324",
        "2.4703282292062327e-324", "1.7976931348623157e308", "1.7976931348623159e308",
        "0.1", "9007199254740993", "123456789012345678901234567890e-30", "1e400", "-1e400",
        "1e-400", "-1e-400", "1e-320", "2e-324", "3e-324", "0.0001e-320", "1000e305",
        "0x1p99999", "0x1p-99999", "-0x1p2000", "0x.0001p-1070", "0x1p-1074", "0x1p-1075",
        "0x1.8p-1075", "0x1p1023", "0x1p1024", "0x00001p1020",
    };
    for (const char *input : cases)
        expect_same_read(input);
    expect_same_read(std::string(100000, '1'));
    expect_same_read("0." + std::string(400, '0') + "1e90");
    expect_same_read(std::string(1, '1').append(400, '0').append("e-90"));
    expect_same_read("0x" + std::string(300, 'f') + "p-200");
    expect_same_read("0." + std::string(5000, '0') + "1");
    expect_same_read(std::string("1\0" "2", 3));
}

// A mantissa of more than 10^9 bits against an exponent past 10^10: the
// value is decided by the place of the leading digit plus the exponent,
// whatever the number of digits.
TEST(ScanReal, HugeHexadecimalNumbersOutOfRange)
{
    const struct {
        const char *before, *after;
        double value;
    } cases[] = {
        {"0x1", "p-99999999999", 0.0},
        {"-0x0.", "1p+99999999999", -INFINITY},
    };
    for (const auto &c : cases) {
        std::string input = c.before;
        input.append(260'000'000, '0').append(c.after);
        auto in = std::make_unique<reader>();
        reader_init_memory(in.get(), reinterpret_cast<const unsigned char *>(input.data()),
                           input.size());
        std::string text;
        text.reserve(input.size());  // room made once: the test stays quick
        std::string_view taken;
        double value = 1.0;
        EXPECT_EQ(scan_real(in.get(), &value, &text, &taken), scan_result::value) << c.before;
        EXPECT_EQ(in->next, in->end) << c.before;
        EXPECT_TRUE(same_value(value, c.value)) << c.before << ": " << value;
    }
}

// The calculator answers each failure its own way: with nothing taken it
// reads a character, with bytes taken it reports them, and where the input
// ended inside a number it ends.
TEST(ScanReal, TellsWhyNoNumberStands)
{
    const std::pair<const char *, scan_result> cases[] = {
        {"(", scan_result::no_value},        {" \n*", scan_result::no_value},
        {"e5", scan_result::no_value},       {"-(", scan_result::bad_number},
        {"- 1", scan_result::bad_number},    {"--2", scan_result::bad_number},
        {".=", scan_result::bad_number},     {"in=", scan_result::bad_number},
        {"ix", scan_result::bad_number},     {"0x=", scan_result::bad_number},
        {"", scan_result::end_of_input},     {" \n", scan_result::end_of_input},
        {"-", scan_result::end_of_input},    {"-.", scan_result::end_of_input},
        {"in", scan_result::end_of_input},   {"0x", scan_result::end_of_input},
        {"1e", scan_result::value},          {"infx", scan_result::value},
    };
    for (const auto &[input, want] : cases)
        EXPECT_EQ(static_cast<int>(our_read(input).ours), static_cast<int>(want)) << input;
}

TEST(ScanReal, RandomBytesAsTheCLibraryReadsThem)
{
    static const char alphabet[] = "0123456789+-.eEpPxXabcdfinftyINFTY ()=\n\t";
    std::mt19937 rng(12345);
    for (int i = 0; i < 200000; i++) {
        std::string input;
        int length = static_cast<int>(rng() % 14);
        for (int j = 0; j < length; j++)
            input += rng() % 20 == 0 ? static_cast<char>(rng() % 256)
                                     : alphabet[rng() % (sizeof alphabet - 1)];
        expect_same_read(input);
        if (HasFailure())
            return;
    }
}

TEST(ScanReal, RandomDecimalsConvertAsTheCLibraryDoes)
{
    std::mt19937_64 rng(6789);
    for (int i = 0; i < 200000; i++) {
        std::string input = rng() % 2 ? "-" : "";
        int digits = 1 + static_cast<int>(rng() % 25);
        for (int j = 0; j < digits; j++)
            input += static_cast<char>('0' + rng() % 10);
        if (rng() % 2)
            input.insert(input.size() - rng() % digits, 1, '.');
        if (rng() % 2)
            input.append(1, 'e').append(std::to_string(static_cast<int>(rng() % 700) - 350));
        expect_same_read(input);
        if (HasFailure())
            return;
    }
}

// Ten million short decimals as people type them, in texts of many, each
// text read number after number by the C library and by our reader both
// ways: from memory, where nearly every number is read where it stands, and
// one byte a read, where none is. The values bit for bit, where each read
// stopped, and what it says it took.
TEST(ScanReal, TenMillionShortDecimalsAsTheCLibraryReadsThem)
{
    std::mt19937_64 rng(2718);
    const int texts = 100, per_text = 100000;
    for (int t = 0; t < texts; t++) {
        std::string text;
        std::vector<std::pair<size_t, size_t>> numbers;  // where each starts and ends
        for (int i = 0; i < per_text; i++) {
            size_t start = text.size();
            if (rng() % 4 == 0)
                text += rng() % 2 ? '-' : '+';
            int digits = 1 + static_cast<int>(rng() % (rng() % 2 ? 6 : 20));
            size_t first = text.size();
            for (int j = 0; j < digits; j++)
                text += static_cast<char>('0' + rng() % 10);
            if (rng() % 2)
                text.insert(first + rng() % (digits + 1), 1, '.');
            if (rng() % 3 == 0) {
                text += rng() % 2 ? 'e' : 'E';
                if (rng() % 2)
                    text += rng() % 2 ? '-' : '+';
                text += std::to_string(rng() % (rng() % 4 ? 30 : 400));
            }
            numbers.emplace_back(start, text.size());
            text += rng() % 2 ? ' ' : '\n';
        }
        FILE *f = fmemopen(text.data(), text.size(), "r");
        ASSERT_NE(f, nullptr);
        auto in = std::make_unique<reader>(), bytes = std::make_unique<reader>();
        const auto *data = reinterpret_cast<const unsigned char *>(text.data());
        reader_init_memory(in.get(), data, text.size());
        std::string_view rest = text;
        reader_init_source(bytes.get(), {read_one_byte, &rest}, -1);
        std::string scratch;
        for (auto [start, end] : numbers) {
            std::string_view number(text.data() + start, end - start);
            std::string said(number);  // with the exponent's letter in lower case
            std::replace(said.begin(), said.end(), 'E', 'e');
            double want = 0.0, ours = 0.0, ours_bytewise = 0.0;
            std::string_view taken;
            ASSERT_EQ(std::fscanf(f, " %lf", &want), 1) << number;
            ASSERT_EQ(std::ftell(f), static_cast<long>(end)) << number;
            ASSERT_EQ(scan_real(in.get(), &ours, &scratch, &taken), scan_result::value) << number;
            ASSERT_EQ(in->next - data, static_cast<ptrdiff_t>(end)) << number;
            ASSERT_EQ(taken, said);
            ASSERT_TRUE(same_value(ours, want)) << number << ": " << ours << ", not " << want;
            ASSERT_EQ(scan_real(bytes.get(), &ours_bytewise, &scratch, &taken), scan_result::value)
                << number;
            ASSERT_EQ(text.size() - rest.size() - (bytes->end - bytes->next), end) << number;
            ASSERT_EQ(taken, said);
            ASSERT_TRUE(same_value(ours_bytewise, want))
                << number << ", one byte a read: " << ours_bytewise << ", not " << want;
        }
        std::fclose(f);
    }
}

TEST(ScanChar, SkipsWhiteSpaceAndTakesOneByte)
{
    for (const std::string &input : {std::string(""), std::string(" "), std::string("x"),
                                     std::string("  \n="), std::string("\t\xff"),
                                     std::string("\0a", 2)}) {
        read_outcome want = c_library_read(input, " %c");
        auto in = std::make_unique<reader>();
        reader_init_memory(in.get(), reinterpret_cast<const unsigned char *>(input.data()),
                           input.size());
        int c = scan_char(in.get());
        EXPECT_EQ(c == EOF ? EOF : 1, want.result) << input;
        if (c != EOF) {
            EXPECT_EQ(c, want.value) << input;
        }
        EXPECT_EQ(in->next - reinterpret_cast<const unsigned char *>(input.data()),
                  want.consumed) << input;
    }
}

std::string printed(void (*put)(writer *, double), double value)
{
    std::string out;
    auto w = std::make_unique<writer>();
    writer_init_memory(w.get(), &out);
    put(w.get(), value);
    writer_flush(w.get());
    return out;
}

std::string c_library_printed(const char *format, double value)
{
    char text[512];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

TEST(WriterPutReal, PrintsAsPercentF)
{
    const double cases[] = {0.0, -0.0, 1.0, -1.5, 0.5e-6, 0.0078125, 2.5, 1e300, -1e300,
                            DBL_MAX, -DBL_MAX, DBL_MIN, 4.9e-324, 0.1, 1234567.8912345,
                            INFINITY, -INFINITY, NAN, -NAN, 0.0 / 0.0 * 0.0};
    for (double v : cases)
        EXPECT_EQ(printed(writer_put_real, v), c_library_printed("%f", v)) << v;
    std::mt19937_64 rng(42);
    for (int i = 0; i < 100000; i++) {
        uint64_t bits = rng();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        double scaled = std::ldexp(static_cast<double>(rng() % 100000000), -static_cast<int>(rng() % 40));
        for (double x : {v, scaled})
            ASSERT_EQ(printed(writer_put_real, x), c_library_printed("%f", x)) << x;
    }
    // Values of ordinary size take their own way: quotients as calculations
    // make them, halves of a millionth (which round to even) and values on
    // either side of where millionths stop fitting in 64 bits.
    const double limit = 18446744073709.551615;
    for (int i = 0; i < 100000; i++) {
        double a = static_cast<double>(rng() % 1000000) / 100, b = static_cast<double>(rng() % 999 + 1);
        double tie = std::ldexp(static_cast<double>(rng() % 100000000), -7);
        double edge = std::nextafter(limit, rng() % 2 ? 0.0 : 1e20) * (1 + static_cast<double>(rng() % 64) * 1e-16);
        for (double x : {a / b, -a / b, a * b, tie, -tie, edge, std::ldexp(a, -static_cast<int>(rng() % 140))})
            ASSERT_EQ(printed(writer_put_real, x), c_library_printed("%f", x)) << x;
    }
}

// A number printed from the text it was read from, as "%f" prints the
// value read: the digits copied where they are plain, the value worked out
// where they are not (too many digits, a leading zero, an exponent,
// hexadecimal, words). Each is read from its text followed by a '=' and
// then by more digits, which must not show, or by nothing.
TEST(WriterPutRealWritten, PrintsAsPercentFOfWhatWasRead)
{
    auto expect_printed = [](const std::string &text, bool followed) {
        std::string input = text + "=" + (followed ? std::string(20, '7') : std::string());
        auto in = std::make_unique<reader>();
        reader_init_memory(in.get(), reinterpret_cast<const unsigned char *>(input.data()),
                           input.size());
        double value = 0.0;
        std::string scratch;
        std::string_view taken;
        size_t point = 0;
        if (scan_real(in.get(), &value, &scratch, &taken, &point) != scan_result::value)
            return ::testing::AssertionSuccess();  // no number to print
        size_t readable = point == 0 ? 0 : input.data() + input.size() - taken.data();
        std::string out;
        auto w = std::make_unique<writer>();
        writer_init_memory(w.get(), &out);
        writer_put_real_written(w.get(), value, taken, point, readable);
        writer_flush(w.get());
        return out == c_library_printed("%f", value)
            ? ::testing::AssertionSuccess()
            : ::testing::AssertionFailure() << '"' << text << "\" printed " << out;
    };
    for (bool followed : {true, false}) {
        for (const char *text :
             {"0", "-0", "+0.0", "7", "-7.", ".5", "-.5", "5.", "00.5", "007", "0.000000",
              "0.0000005", "0.123456", "0.1234567", "-0.9999995", "123456789.123456",
              "999999999.999999", "-999999999.9999995", "1000000000.5", "4294967296.25",
              "8589934592.000001", "0000000000000000001.5", "12345678901234567890", "1e5",
              "1E-3", "7e2", "0x1p3", "0x", "inf", "-nan", "1.5.", "1..5"})
            EXPECT_TRUE(expect_printed(text, followed));
    }
    std::mt19937_64 rng(1414);
    for (int i = 0; i < 1000000; i++) {
        std::string text;
        if (rng() % 4 == 0)
            text += rng() % 2 ? '-' : '+';
        int digits = 1 + static_cast<int>(rng() % (rng() % 2 ? 8 : 17));
        size_t first = text.size();
        for (int j = 0; j < digits; j++)
            text += static_cast<char>('0' + rng() % (j == 0 && rng() % 2 ? 9 : 10) + (j == 0));
        if (rng() % 3)
            text.insert(first + rng() % (digits + 1), 1, '.');
        if (rng() % 5 == 0)
            text.append(1, 'e').append(std::to_string(static_cast<int>(rng() % 20) - 10));
        ASSERT_TRUE(expect_printed(text, rng() % 4 != 0));
    }
}

TEST(WriterPutInt, PrintsAsPercentD)
{
    for (int32_t v : {0, 7, -16, -49, INT32_MAX, INT32_MIN}) {
        std::string out;
        auto w = std::make_unique<writer>();
        writer_init_memory(w.get(), &out);
        writer_put_int(w.get(), v);
        writer_flush(w.get());
        EXPECT_EQ(out, std::to_string(v));
    }
}

}  // namespace
