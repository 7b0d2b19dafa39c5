/*
 * Checks FormatThousands against a table of numbers and their dotted texts, from zero to the
 * largest 64-bit value.
 */
#include "verify/entry_text.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace tarnel {
namespace {

TEST(FormatThousandsTest, DotBeforeEveryGroupOfThreeDigits) {
    struct Case {
        uint64_t value;
        const char* text;
    };
    // 999 and 1000 straddle the first dot; 4294967296 would wrap to 0 in 32 bits.
    const Case cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1.000"},
        {12345, "12.345"},
        {100000, "100.000"},
        {1234567, "1.234.567"},
        {2147483648u, "2.147.483.648"},
        {4294967295u, "4.294.967.295"},
        {4294967296u, "4.294.967.296"},
        {5368709120u, "5.368.709.120"},
        {UINT64_MAX, "18.446.744.073.709.551.615"},
    };
    // A mismatch prints its number and the remaining rows still run.
    for (const Case& c : cases) EXPECT_EQ(FormatThousands(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace tarnel
