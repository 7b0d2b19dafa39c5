#include "app/base64.h"

#include <gtest/gtest.h>

#include <random>

namespace tarnel {
namespace {

struct DecodeCase {
    std::string_view text;
    std::string_view bytes;
};

class Base64DecodeTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(Base64DecodeTest, GivesTheBytes) {
    const DecodeCase& c = GetParam();
    EXPECT_EQ(Base64Decode(c.text), std::string(c.bytes));
}

using namespace std::string_view_literals;

INSTANTIATE_TEST_SUITE_P(
    Cases, Base64DecodeTest,
    testing::Values(DecodeCase{"", ""},
                    // "==" ends 3k + 1 bytes, "=" ends 3k + 2, none ends 3k.
                    DecodeCase{"TWFu", "Man"}, DecodeCase{"TWE=", "Ma"}, DecodeCase{"TQ==", "M"},
                    DecodeCase{"TWFuTWFu", "ManMan"}, DecodeCase{"TWFuTWE=", "ManMa"},
                    DecodeCase{"TWFuTQ==", "ManM"},
                    // The third character decides before the fourth.
                    DecodeCase{"TQ=x", "M"},
                    // The whole alphabet, and bytes with the high bit set.
                    DecodeCase{"+/8A", "\xFB\xFF\x00"sv}, DecodeCase{"AAEC", "\x00\x01\x02"sv},
                    // Outside the alphabet, and "=" before the last group or in its first two
                    // places, count as 63 like "/".
                    DecodeCase{"////", "\xFF\xFF\xFF"}, DecodeCase{"=!*~", "\xFF\xFF\xFF"},
                    DecodeCase{"A=A=AAAA", "\x03\xF0\x3F\x00\x00\x00"sv},
                    DecodeCase{"==AA", "\xFF\xF0\x00"sv}, DecodeCase{"AAA\xE4", "\x00\x00\x3F"sv}));

TEST(Base64Decode, RefusesLengthsThatAreNotAMultipleOfFour) {
    for (std::string_view text : {"A", "AB", "ABC", "ABCDE", "TWFu=", "TWFuTW="}) {
        EXPECT_EQ(Base64Decode(text), std::nullopt) << text;
    }
    EXPECT_EQ(kBase64FormatError, "Base64: Incorrect string format");
}

TEST(Base64Encode, DecodesBackForEveryLength) {
    std::mt19937 random(7);
    for (size_t length = 0; length <= 70; ++length) {
        std::string bytes(length, '\0');
        for (char& byte : bytes) byte = static_cast<char>(random());
        const std::string text = Base64Encode(bytes);
        EXPECT_EQ(text.size(), (length + 2) / 3 * 4);
        EXPECT_EQ(Base64Decode(text), bytes) << "length " << length;
    }
}

TEST(Base64Encode, UsesTheStandardAlphabetAndPadding) {
    EXPECT_EQ(Base64Encode("Man"), "TWFu");
    EXPECT_EQ(Base64Encode("Ma"), "TWE=");
    EXPECT_EQ(Base64Encode("M"), "TQ==");
    EXPECT_EQ(Base64Encode("\xFB\xFF\xBF"), "+/+/");
}

}  // namespace
}  // namespace tarnel
