// What the C library's formatted reading makes of a text: the differential
// reference for our own number reading.
#pragma once

#include "iobuf.h"
#include "scan.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

struct read_outcome {
    int result;  // 1, 0 or EOF, as fscanf returns
    long consumed;
    double value;
    scan_result ours;  // what our reader said, in full
};

// " %lf" or " %c" on a memory stream; ftell tells what it consumed.
inline read_outcome c_library_read(const std::string &input, const char *format)
{
    std::string copy = input;
    FILE *f = fmemopen(copy.data(), copy.size(), "r");
    read_outcome o{0, 0, 0.0, scan_result::no_value};
    char c = 0;
    o.result = std::strcmp(format, " %c") == 0 ? std::fscanf(f, format, &c)
                                              : std::fscanf(f, format, &o.value);
    if (c != 0)
        o.value = static_cast<unsigned char>(c);
    o.consumed = std::ftell(f);
    std::fclose(f);
    return o;
}

// A source that hands over one byte a read: every number then reaches the
// end of what has been read, so that the reader takes its general way.
inline ptrdiff_t read_one_byte(void *context, void *buffer, size_t size)
{
    auto *rest = static_cast<std::string_view *>(context);
    if (rest->empty() || size == 0)
        return 0;
    *static_cast<char *>(buffer) = rest->front();
    rest->remove_prefix(1);
    return 1;
}

// Our reading: from memory, where a number that ends before the input does
// is read where it stands, or one byte a read.
inline read_outcome our_read(const std::string &input, bool one_byte_a_read = false)
{
    auto in = std::make_unique<reader>();
    const auto *data = reinterpret_cast<const unsigned char *>(input.data());
    std::string_view rest = input;
    if (one_byte_a_read)
        reader_init_source(in.get(), {read_one_byte, &rest}, -1);
    else
        reader_init_memory(in.get(), data, input.size());
    std::string scratch;
    std::string_view taken;
    read_outcome o{0, 0, 0.0, scan_result::no_value};
    o.ours = scan_real(in.get(), &o.value, &scratch, &taken);
    o.result = o.ours == scan_result::value ? 1 : o.ours == scan_result::end_of_input ? EOF : 0;
    o.consumed = one_byte_a_read ? static_cast<long>(input.size() - rest.size() - (in->end - in->next))
                                 : static_cast<long>(in->next - data);
    return o;
}

inline bool same_value(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b) && std::signbit(a) == std::signbit(b);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A failed read says whether it took bytes beyond the white space: the
// calculator reads a character next only where it took none.
inline bool failure_told_apart(const std::string &input, read_outcome got)
{
    size_t space = input.find_first_not_of(" \t\n\v\f\r");
    bool took = got.consumed > static_cast<long>(space == std::string::npos ? input.size() : space);
    return (got.ours != scan_result::no_value || !took) &&
           (got.ours != scan_result::bad_number || took);
}

// A read that fails at the end of input may say so either way: the next
// read finds the end of input all the same.
inline bool same_read(const std::string &input, read_outcome want, read_outcome got)
{
    if (want.result != 1 && got.result != 1 && want.consumed == static_cast<long>(input.size()))
        want.result = got.result;
    return want.result == got.result && want.consumed == got.consumed &&
           (want.result != 1 || same_value(want.value, got.value)) && failure_told_apart(input, got);
}
