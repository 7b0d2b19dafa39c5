/*
 * Checks a streaming decoder that turns marked UTF-8, marked UTF-16 of either byte order, or
 * unmarked bytes into one string, and a separate test of UTF-8 validity. A decoder case goes
 * through Decoded, which cuts the bytes into blocks, feeds them to a fresh decoder and then
 * finishes it; text and reported form must not depend on the block size. Utf16Bytes adds no mark,
 * so the cases put one in front themselves.
 */
#include "core/unicode_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnel {
namespace {

// UTF-16 code units as bytes in the given order.
std::string Utf16Bytes(std::u16string_view units, bool bigEndian) {
    std::string bytes;
    for (const char16_t unit : units) {
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        // The braces build a two-character string, so a zero byte is kept: 'a' in little-endian
        // order gives 61 00.
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

// Decodes `bytes` fed in blocks of `block` bytes.
std::string Decoded(const std::string& bytes, size_t block, TextForm* form = nullptr) {
    TextDecoder decoder;
    std::string out;
    // substr shortens the last block to what is left: five bytes in blocks of two are fed as 2, 2
    // and 1.
    for (size_t at = 0; at < bytes.size(); at += block)
        decoder.Feed(std::string_view(bytes).substr(at, block), out);
    // Only the end of the input settles what is still open: EF BB could yet become a mark, and a
    // high surrogate could yet get its partner. The form is therefore read after Finish.
    decoder.Finish(out);
    if (form) *form = decoder.form();
    return out;
}

TEST(TextDecoderTest, EveryFormAtEveryBlockSize) {
    // Hangul, Thai, CJK, a character past U+FFFF (a surrogate pair), CR LF.
    const std::u16string text = u"\uD55C\uAE00.rar \u0E44\u0E17\u0E22 \u4E2D\u6587 \U0001F600\r\n";
    const std::string utf8 =
        "\xED\x95\x9C\xEA\xB8\x80.rar \xE0\xB9\x84\xE0\xB8\x97\xE0\xB8\xA2 \xE4\xB8\xAD\xE6\x96\x87 "
        "\xF0\x9F\x98\x80\r\n";
    struct Case {
        const char* what;
        std::string bytes;
        TextForm form;
        std::string text;
    };
    // Broken UTF-16 decodes to U+FFFD, the bytes EF BF BD: FF FE 61 00 62 gives "a" and one
    // replacement for the odd byte. Literals are split before an "a" because a hex escape would
    // otherwise take it as a further digit.
    const Case cases[] = {
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + utf8, TextForm::Utf8, utf8},
        {"UTF-16 LE", "\xFF\xFE" + Utf16Bytes(text, false), TextForm::Utf16Le, utf8},
        {"UTF-16 BE", "\xFE\xFF" + Utf16Bytes(text, true), TextForm::Utf16Be, utf8},
        {"no mark: bytes as they are", utf8, TextForm::Unmarked, utf8},
        {"no mark, GBK bytes", "\xD6\xD0\xCE\xC4.rar", TextForm::Unmarked, "\xD6\xD0\xCE\xC4.rar"},
        {"a mark cut short is text", "\xEF\xBB", TextForm::Unmarked, "\xEF\xBB"},
        {"a lone FF is text", "\xFF", TextForm::Unmarked, "\xFF"},
        {"only a mark", "\xFE\xFF", TextForm::Utf16Be, ""},
        {"a mark only at the start counts", "a\xEF\xBB\xBF", TextForm::Unmarked, "a\xEF\xBB\xBF"},
        {"UTF-16 NUL is kept", "\xFF\xFE" + Utf16Bytes(std::u16string(u"a\0b", 3), false), TextForm::Utf16Le,
         std::string("a\0b", 3)},
        {"unpaired surrogates",
         "\xFF\xFE" + Utf16Bytes(u"\xD800"
                                 u"a\xDC00",
                                 false),
         TextForm::Utf16Le,
         "\xEF\xBF\xBD"
         "a\xEF\xBF\xBD"},
        {"a high surrogate at the end", "\xFF\xFE" + Utf16Bytes(u"a\xD83D", false), TextForm::Utf16Le,
         "a\xEF\xBF\xBD"},
        {"an odd last byte",
         std::string("\xFF\xFE"
                     "a\0b",
                     5),
         TextForm::Utf16Le, "a\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        // Blocks of one byte split marks and characters everywhere, odd sizes cut through UTF-16
        // units, and 4096 takes any of these inputs whole.
        for (const size_t block : {size_t{1}, size_t{2}, size_t{3}, size_t{5}, size_t{4096}}) {
            TextForm form{};
            EXPECT_EQ(Decoded(c.bytes, block, &form), c.text) << c.what << ", blocks of " << block;
            EXPECT_EQ(form, c.form) << c.what << ", blocks of " << block;
        }
    }
}

TEST(Utf8Test, Validity) {
    struct Case {
        std::string bytes;
        bool valid;
    };
    // Limits stand side by side: F4 8F BF BF is the last code point, and F4 90 80 80 would be
    // U+110000.
    const Case cases[] = {
        {"", true},
        {"plain", true},
        {"\xC3\xA9", true},               // U+00E9
        {"\xED\x95\x9C", true},           // U+D55C, Hangul
        {"\xF4\x8F\xBF\xBF", true},       // U+10FFFF
        {"\xD6\xB0", true},               // also a valid GBK character
        {"\xD6\xD0\xCE\xC4", false},      // GBK "中文"
        {"\xC0\xAF", false},              // overlong '/'
        {"\xE0\x80\xAF", false},          // overlong '/'
        {"\xED\xA0\x80", false},          // a surrogate
        {"\xF4\x90\x80\x80", false},      // past U+10FFFF
        {"\xE4\xB8", false},              // cut short
        {"\x80", false},                  // a lone continuation byte
        {"\xF8\x88\x80\x80\x80", false},  // five-byte form
    };
    // PrintToString escapes bytes that are no printable text, so a failure message stays readable.
    for (const Case& c : cases) EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << testing::PrintToString(c.bytes);
}

}  // namespace
}  // namespace tarnel
