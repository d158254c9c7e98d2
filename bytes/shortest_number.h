// The shortest text that reads back as the same double, laid out as
// std::to_chars lays it out: for a C++ library that has no to_chars for
// reals (the WebAssembly build's). The digits come from {fmt}'s shortest
// form (Dragonbox); this only lays them out again, in the shorter of the
// fixed and the scientific form, the fixed one on a tie.
#pragma once

#ifndef FMT_HEADER_ONLY
#define FMT_HEADER_ONLY
#endif
// Formats parsed as the program is compiled, and no locale: without them
// {fmt} brings the parser of format strings and C++'s locales, 100 KB of
// the page's program that it never runs.
#define FMT_STATIC_THOUSANDS_SEPARATOR ','
#include <fmt/compile.h>

#include <cmath>
#include <cstdlib>
#include <string>

inline std::string shortest_number_text(double value)
{
    if (std::isnan(value))
        return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    // {fmt} writes "0.001", "1.5e+300" or "123.0": the digits, where the
    // point goes among them, and an exponent.
    std::string general = fmt::format(FMT_COMPILE("{}"), value);
    std::string sign = general[0] == '-' ? "-" : "";
    std::string digits;
    int point = -1;
    size_t i = sign.size();
    for (; i < general.size() && general[i] != 'e'; i++) {
        if (general[i] == '.')
            point = static_cast<int>(digits.size());
        else
            digits += general[i];
    }
    if (point < 0)
        point = static_cast<int>(digits.size());
    int exponent = i < general.size() ? std::atoi(general.c_str() + i + 1) : 0;
    size_t lead = digits.find_first_not_of('0');
    if (lead == std::string::npos)
        return sign + "0";
    digits.erase(0, lead);
    point -= static_cast<int>(lead);
    digits.erase(digits.find_last_not_of('0') + 1);

    // The value is 0.digits times ten to the (point + exponent).
    int e = point + exponent - 1;
    int n = static_cast<int>(digits.size());
    std::string scientific = sign + digits[0];
    if (n > 1)
        scientific += "." + digits.substr(1);
    scientific += e < 0 ? "e-" : "e+";
    if (std::abs(e) < 10)
        scientific += '0';
    scientific += std::to_string(std::abs(e));
    // An integer in the fixed form has all its digits, exactly, as "%.0f"
    // writes them: as many as the shortest digits and the zeros after them.
    std::string fixed;
    if (e >= n - 1) {
        if (sign.size() + e + 1 > scientific.size())
            return scientific;
        fixed = fmt::format(FMT_COMPILE("{:.0f}"), value);
    } else if (e >= 0)
        fixed = sign + digits.substr(0, e + 1) + "." + digits.substr(e + 1);
    else
        fixed = sign + "0." + std::string(-e - 1, '0') + digits;
    return fixed.size() <= scientific.size() ? fixed : scientific;
}
