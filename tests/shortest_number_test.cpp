// The WebAssembly build's shortest form of a double, compiled here, against
// the native std::to_chars that the console programs use: every cell of a
// table of steps must read the same in the page as at the console.
#include "shortest_number.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace {

std::string native(double value)
{
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// Counts the values that differ, and shows the first few.
int differences(double value, int *shown)
{
    std::string expected = native(value), got = shortest_number_text(value);
    if (got == expected)
        return 0;
    if ((*shown)++ < 10)
        ADD_FAILURE() << std::hexfloat << value << ": " << got << " instead of " << expected;
    return 1;
}

TEST(ShortestNumber, EdgesOfTheRange)
{
    int shown = 0, differ = 0;
    for (int e = -1074; e <= 1023; e++)
        for (double sign : {1.0, -1.0})
            differ += differences(sign * std::ldexp(1.0, e), &shown);
    const double cases[] = {
        0.0, -0.0, 0.1, 0.3, 1e21, 1e22, 1e-7, 123456789012345680.0, 5.960464477539063e-08,
        std::numeric_limits<double>::min(), std::nextafter(std::numeric_limits<double>::min(), 0.0),
        std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max(),
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN()};
    for (double value : cases)
        differ += differences(value, &shown);
    // Around the boundary of subnormal and normal numbers, and around each
    // power of ten that a double holds.
    for (double edge : {std::numeric_limits<double>::min(), 1e-300, 1e-5, 1.0, 1e15, 1e16, 1e17,
                        1e21, 1e22, 1e23, 1e300}) {
        double below = edge, above = edge;
        for (int i = 0; i < 1000; i++) {
            differ += differences(below, &shown) + differences(above, &shown);
            below = std::nextafter(below, 0.0);
            above = std::nextafter(above, HUGE_VAL);
        }
    }
    EXPECT_EQ(differ, 0);
}

TEST(ShortestNumber, TenMillionRandomBitPatterns)
{
    std::mt19937_64 random(20261214);
    int shown = 0, differ = 0;
    for (int i = 0; i < 10'000'000; i++)
        differ += differences(std::bit_cast<double>(random()), &shown);
    EXPECT_EQ(differ, 0);
}

}  // namespace
