#include "core/text.h"

#include <gtest/gtest.h>

#include "verify/faulty_file_system.h"

namespace tarnel {
namespace {

TEST(AsciiCaseTest, ChangesOnlyAsciiLetters) {
    struct Case {
        std::string in, upper, lower;
    };
    const Case cases[] = {
        {"", "", ""},
        {"Movie.R00", "MOVIE.R00", "movie.r00"},
        // The neighbours of the letter ranges and bytes above 0x7F stay as they are.
        {"@[`{", "@[`{", "@[`{"},
        {"a\xE4Z\xC4\x81z", "A\xE4Z\xC4\x81Z", "a\xE4z\xC4\x81z"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AsciiUpper(c.in), c.upper) << c.in;
        EXPECT_EQ(AsciiLower(c.in), c.lower) << c.in;
    }
}

TEST(AsciiCaseTest, SameTextIgnoreCase) {
    struct Case {
        std::string a, b;
        bool same;
    };
    const Case cases[] = {
        {"", "", true},    {"CD1.SFV", "cd1.sfv", true}, {"abc", "abcd", false}, {"abc", "abd", false},
        {"@", "`", false},  // 0x40 and 0x60 differ only in the case bit but are not letters
        {"[", "{", false}, {"\xC4", "\xE4", false},  // only ASCII letters fold
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SameTextIgnoreCase(c.a, c.b), c.same) << "'" << c.a << "' vs '" << c.b << "'";
        EXPECT_EQ(SameTextIgnoreCase(c.b, c.a), c.same) << "'" << c.b << "' vs '" << c.a << "'";
    }
}

TEST(PathSplitTest, FolderAndLastElement) {
    struct Case {
        std::string path, folder, last;
    };
    const Case cases[] = {
        {"C:\\Downloads\\Movie\\CD1.SFV", "C:\\Downloads\\Movie\\", "CD1.SFV"},
        {"D:\\test.sfv", "D:\\", "test.sfv"},
        {"Z:test.sfv", "", "test.sfv"},  // the drive's colon ends the last element but is no folder
#ifdef _WIN32
        {"C:\\a\\x.rar:stream", "C:\\a\\", "stream"},  // every colon ends an element on Windows
#else
        {"Z:\\tv\\Show: Pilot.sfv", "Z:\\tv\\", "Show: Pilot.sfv"},  // a plain name character on POSIX
        {"Z:\\tv\\Z:x", "Z:\\tv\\", "Z:x"},                          // the drive is only at the start
#endif
        {"test.sfv", "", "test.sfv"},
        {"\\\\server\\share\\", "\\\\server\\share\\", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
        EXPECT_EQ(LastElement(c.path), c.last) << c.path;
    }
    EXPECT_EQ(LastSeparator("a\\b:c"), 1u);
#ifdef _WIN32
    EXPECT_EQ(LastSeparator("a\\b:c", true), 3u);
#else
    EXPECT_EQ(LastSeparator("a\\b:c", true), 1u);
#endif
    EXPECT_EQ(LastSeparator("Z:x", true), 1u);
    EXPECT_EQ(LastSeparator("abc"), std::string::npos);
}

// In UTF-8 no byte of a character past ASCII is below 0x80, so every 0x5C is a backslash: names
// in Hangul, Thai and Chinese split where their separators are.
TEST(PathSplitTest, EveryBackslashOfAUtf8PathIsASeparator) {
    const std::string hangul = "\xED\x95\x9C\xEA\xB8\x80";  // 한글
    const std::string thai = "\xE0\xB9\x84\xE0\xB8\x97\xE0\xB8\xA2";
    EXPECT_EQ(FolderOf("Z:\\" + hangul + "\\" + thai + ".sfv"), "Z:\\" + hangul + "\\");
    EXPECT_EQ(LastElement("Z:\\" + hangul + "\\" + thai + ".sfv"), thai + ".sfv");
    EXPECT_EQ(CaseFolded("A" + hangul + "B"), "a" + hangul + "b");
}

TEST(Hex8Test, EightUpperCaseDigitsWithLeadingZeros) {
    EXPECT_EQ(Hex8(0), "00000000");
    EXPECT_EQ(Hex8(0x0000ABCDu), "0000ABCD");
    EXPECT_EQ(Hex8(0xCBF43926u), "CBF43926");
    EXPECT_EQ(Hex8(0xFFFFFFFFu), "FFFFFFFF");
}

TEST(SplitLinesTest, SplitsAtCrLfLfAndLoneCr) {
    const struct {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\r\rb", {"a", "", "b"}},
        {"a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"\r\n", {""}},
        {"\r\n\r\n", {"", ""}},
        {" a b \r\n", {" a b "}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.lines, SplitLines(c.text)) << c.text;
}

TEST(SplitLinesTest, GivesBackWhatJoinLinesJoined) {
    EXPECT_EQ(JoinLines({"a", "b c"}), "a\r\nb c\r\n");
    EXPECT_EQ(JoinLines({}), "");
    const std::vector<std::string> lines = {"a 12345678", "", " b "};
    EXPECT_EQ(SplitLines(JoinLines(lines)), lines);
}

}  // namespace
}  // namespace tarnel
