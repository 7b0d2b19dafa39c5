/*
 * Checks the two conversions between a colour's text and its 32-bit value. One table feeds
 * StringToColor with names, numbers and text it must refuse, and two plain tests cover
 * ColorToString and the way back. Red sits in the lowest byte, so clRed is 0x0000FF and clBlue is
 * 0xFF0000.
 */
#include "settings/color_names.h"

#include <gtest/gtest.h>

namespace tarnel {
namespace {

struct ColorCase {
    std::string_view text;
    // No value means the text is refused; 0 could not say so, because it is black.
    std::optional<uint32_t> color;
};

class StringToColorTest : public testing::TestWithParam<ColorCase> {};

TEST_P(StringToColorTest, ReadsTheText) {
    EXPECT_EQ(StringToColor(GetParam().text), GetParam().color) << GetParam().text;
}

// Decimal text must fit a signed 32-bit integer, so "4294967295" is refused although "-1" gives
// the same bits.
INSTANTIATE_TEST_SUITE_P(
    Cases, StringToColorTest,
    testing::Values(
        // Yellow as a name in small letters, in hexadecimal and in decimal.
        ColorCase{"clyellow", 0x00FFFF}, ColorCase{"$00FFFF", 0x00FFFF}, ColorCase{"65535", 0x00FFFF},
        ColorCase{"0x00ffff", 0x00FFFF},
        // Basic names, any case.
        ColorCase{"clBlack", 0x000000}, ColorCase{"CLMAROON", 0x000080}, ColorCase{"clGreen", 0x008000},
        ColorCase{"clOlive", 0x008080}, ColorCase{"clNavy", 0x800000}, ColorCase{"clPurple", 0x800080},
        ColorCase{"clTeal", 0x808000}, ColorCase{"clGray", 0x808080}, ColorCase{"clSilver", 0xC0C0C0},
        ColorCase{"clRed", 0x0000FF}, ColorCase{"clLime", 0x00FF00}, ColorCase{"clBlue", 0xFF0000},
        ColorCase{"clFuchsia", 0xFF00FF}, ColorCase{"clAqua", 0xFFFF00}, ColorCase{"clWhite", 0xFFFFFF},
        // System colours: 0x80000000 plus the index; first, a few inside, last.
        ColorCase{"clScrollBar", 0x80000000}, ColorCase{"clbackground", 0x80000001},
        ColorCase{"clWindowText", 0x80000008}, ColorCase{"clBtnFace", 0x8000000F},
        ColorCase{"clInactiveCaptionText", 0x80000013}, ColorCase{"cl3DDkShadow", 0x80000015},
        ColorCase{"cl3DLight", 0x80000016}, ColorCase{"clInfoBk", 0x80000018},
        // Integers keep their 32-bit pattern.
        ColorCase{"-1", 0xFFFFFFFF}, ColorCase{"-2147483643", 0x80000005}, ColorCase{"$80000005", 0x80000005},
        // Neither a name nor an integer.
        ColorCase{"", std::nullopt}, ColorCase{"clYellowish", std::nullopt},
        ColorCase{"yellow", std::nullopt}, ColorCase{"cl", std::nullopt}, ColorCase{"12ab", std::nullopt},
        ColorCase{" 255", std::nullopt}, ColorCase{"$", std::nullopt},
        ColorCase{"4294967295", std::nullopt}));

TEST(ColorToString, WritesSignedDecimal) {
    EXPECT_EQ(ColorToString(0x00FF00), "65280");
    EXPECT_EQ(ColorToString(0), "0");
    EXPECT_EQ(ColorToString(0xC0C0C0), "12632256");
    // The top bit is set, so the value is written as 2147483653 - 4294967296 = -2147483643.
    EXPECT_EQ(ColorToString(0x80000005), "-2147483643");
}

TEST(ColorToString, ReadsBackAsTheSameColor) {
    // 0x7FFFFFFF is the last value written without a minus sign and 0x80000000 the first with one;
    // both sides must survive the round trip.
    for (uint32_t color : {0x000000u, 0x00FFFFu, 0xFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
        EXPECT_EQ(StringToColor(ColorToString(color)), color);
    }
}

}  // namespace
}  // namespace tarnel
