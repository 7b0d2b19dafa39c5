#include "platform/wtf8.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnel {
namespace {

// Names as a Windows folder listing may give them, and their 8-bit form: both ways give back
// exactly the other.
TEST(Wtf8Test, EveryListedNameComesBackWhole) {
    struct Case {
        const char* what;
        std::u16string utf16;
        std::string bytes;
    } cases[] = {
        {"ASCII", u"movie.r00", "movie.r00"},
        {"Hangul", u"\uD55C\uAE00.rar", "\xED\x95\x9C\xEA\xB8\x80.rar"},
        {"Thai", u"\u0E44\u0E17\u0E22.zip", "\xE0\xB9\x84\xE0\xB8\x97\xE0\xB8\xA2.zip"},
        {"GBK's Chinese", u"\u4E2D\u6587", "\xE4\xB8\xAD\xE6\x96\x87"},
        {"a pair: U+1F600", u"\U0001F600", "\xF0\x9F\x98\x80"},
        {"a lone high surrogate", std::u16string(u"a") + char16_t(0xD83D) + u"b",
         "a\xED\xA0\xBD"
         "b"},
        {"a lone low surrogate at the end", std::u16string(u"x") + char16_t(0xDE00), "x\xED\xB8\x80"},
        {"low before high is two lone units", std::u16string{char16_t(0xDE00), char16_t(0xD83D)},
         "\xED\xB8\x80\xED\xA0\xBD"},
        {"U+FFFF and U+0080", u"\uFFFF\u0080", "\xEF\xBF\xBF\xC2\x80"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Wtf8FromUtf16(c.utf16), c.bytes) << c.what;
        EXPECT_EQ(Utf16FromWtf8(c.bytes), c.utf16) << c.what;
        EXPECT_EQ(HoldsLoneSurrogate(c.bytes), std::string(c.what).find("lone") != std::string::npos)
            << c.what;
    }
}

// Bytes that are no such form (from a file, a command line, a settings value) become U+FFFD, one
// for each maximal ill-formed part, and never swallow the valid character after them.
TEST(Wtf8Test, IllFormedBytesBecomeReplacementCharacters) {
    const std::u16string r(1, char16_t(0xFFFD));
    struct Case {
        const char* what;
        std::string bytes;
        std::u16string utf16;
    } cases[] = {
        {"a GBK name", "\xD6\xD0\xCE\xC4", r + r + r + r},
        {"a cut sequence before ASCII",
         "\xE4\xB8"
         "a",
         r + u"a"},
        {"an overlong slash", "\xC0\xAF", r + r},
        {"an overlong three-byte form", "\xE0\x80\xAF", r + r + r},
        {"past U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
        {"a lone continuation byte",
         "\x80"
         "b",
         r + u"b"},
        {"a cut four-byte form at the end", "\xF0\x9F\x98", r},
    };
    for (const Case& c : cases) EXPECT_EQ(Utf16FromWtf8(c.bytes), c.utf16) << c.what;
}

}  // namespace
}  // namespace tarnel
