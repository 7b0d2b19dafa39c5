#include "core/sfv.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/text_encoding.h"
#include "test_support/entry_lines.h"
#include "test_support/temp_dir.h"
#include "verify/faulty_file_system.h"

namespace tarnel {
namespace {

using test::LinesOf;
using test::TempDir;
using Lines = std::vector<std::string>;

TEST(SfvLineTest, EntryLinesAndTheirNames) {
    struct Case {
        std::string line;
        bool entry;
        std::string name;  // when an entry
    };
    const Case cases[] = {
        {"movie.r00 1a2b3c4d", true, "movie.r00"},
        {"My File.rar 1A2B3C4D", true, "My File.rar"},
        {"movie.r00  1A2B3C4D", true, "movie.r00 "},  // two spaces: the name ends in one
        {"a 1a2B3c4D", true, "a"},
        {"1A2B3C4D", true, ""},   // eight digits alone: empty name
        {" 1A2B3C4D", true, ""},  // a space and eight digits: empty name too
        {"x 1A2B3C4D.bin 0000ABCD", true, "x 1A2B3C4D.bin"},
        {"movie.r00 1A2B3C4D ", false, ""},  // trailing space
        {"movie.r00 1A2B3C4", false, ""},    // seven digits
        {"movie.r00 1A2B3C4G", false, ""},   // a non-digit in the eighth place
        {"movie.r001A2B3C4D", false, ""},    // no space
        {"movie.r00\t1A2B3C4D", false, ""},  // a tab is no separator
        {" ; text", false, ""},              // no comment, and no entry either
        {"1A2B3C4", false, ""},
        {"1A2B3C4D9", false, ""},
        {"1234 678", false, ""},  // eight characters, but the space is inside the field
        {"x 1A2B 3C4D", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsSfvEntryLine(c.line), c.entry) << "'" << c.line << "'";
        if (c.entry) {
            EXPECT_EQ(SfvEntryName(c.line), c.name) << "'" << c.line << "'";
            EXPECT_EQ(SfvEntryChecksum(c.line), c.line.substr(c.line.size() - 8)) << "'" << c.line << "'";
        }
    }
}

TEST(SfvLineTest, NamesThatLeaveTheFolder) {
    struct Case {
        std::string name;
        bool leaves;
    };
    const Case cases[] = {
        {"..\\x", true},
        {"../x", true},
        {"\\x", true},
        {"/x", true},
        {"Z:x", true},
        {"z:\\x", true},
        {"sub\\..\\..\\x", true},
        // The system would read a name holding a NUL byte cut short, as another file's name.
        {std::string("x\0", 2), true},
        {std::string("a.bin\0x", 7), true},
        {std::string("sub\\\0", 5), true},
#ifdef _WIN32
        // Every colon leaves the folder on Windows: a drive, or a stream of a file.
        {"C:x", true},
        {"C:\\x", true},
        {"x.rar:stream", true},
        {"Show: Pilot.rar", true},
#else
        // On POSIX only the drive the file layer maps is special; a colon is a name character.
        {"C:x", false},
        {"C:\\x", false},
        {"x.rar:stream", false},
        {"Show: Pilot.rar", false},
        {"sub\\Z:x", false},
#endif

        // ".." is resolved on the text: only one that climbs above the folder leaves it, and one
        // that comes back to the folder itself names no file in it.
        {"sub/../x", false},
        {"sub\\..\\x", false},
        {"a\\b\\..\\..\\x", false},
        {"a\\..\\..\\x", true},
        {"..", true},
        {".", true},
        {"sub\\..", true},
        {"sub\\.\\..", true},
        {"", false},
        {"x", false},
        {"sub\\x", false},
        {".\\x", false},
        {"...\\x", false},
        {"..x", false},
        {"x..", false},
        {"a..b\\c", false},
        {"sub\\", false},
    };
    for (const Case& c : cases) EXPECT_EQ(EntryNameLeavesFolder(c.name), c.leaves) << "'" << c.name << "'";
}

class SfvReadTest : public ::testing::Test {
protected:
    SfvReadResult Read(const std::string& bytes, EntryList& entries) {
        dir.Write("list.sfv", bytes);
        return ReadSfvFile(dir / "list.sfv", entries, run);
    }

    TempDir dir;
    RunState run;
};

TEST_F(SfvReadTest, LineEndsCommentsAndDroppedLines) {
    struct Case {
        const char* what;
        std::string bytes;
        Lines entries;
    };
    const Lines ab = {"a.rar 1A2B3C4D", "b.rar 5E6F7A8B"};
    const Case cases[] = {
        {"CR LF", "a.rar 1A2B3C4D\r\nb.rar 5E6F7A8B\r\n", ab},
        {"LF", "a.rar 1A2B3C4D\nb.rar 5E6F7A8B\n", ab},
        {"CR inside, no final line end", "a.r\rar 1A2B3C4D\r\r\nb.rar 5E6F\r7A8B", ab},
        {"CR alone is no line end", "a.rar 1A2B3C4D\rb.rar 5E6F7A8B\r", {"a.rar 1A2B3C4Db.rar 5E6F7A8B"}},
        {"comments and invalid lines dropped",
         "; a.rar 1A2B3C4D\r\n;\r\n\r\na.rar 1A2B3C4D\r\n ; text\r\nbad line\r\nb.rar 5E6F7A8B\r\n", ab},
        {"a NUL byte is kept", std::string("a\0b 1A2B3C4D\n", 13), {std::string("a\0b 1A2B3C4D", 12)}},
        {"empty file", "", {}},
        {"only comments and empty lines", "; one\r\n\r\n\n;\n", {}},
    };
    for (const Case& c : cases) {
        EntryList entries;
        EXPECT_EQ(Read(c.bytes, entries), SfvReadResult::Read) << c.what;
        EXPECT_EQ(LinesOf(entries), c.entries) << c.what;
    }
}

TEST_F(SfvReadTest, AppendsToTheEntriesAlreadyThere) {
    EntryList entries = {"old 00000000"};
    ASSERT_EQ(Read("new 11111111\r\n", entries), SfvReadResult::Read);
    EXPECT_EQ(LinesOf(entries), (Lines{"old 00000000", "new 11111111"}));
}

TEST_F(SfvReadTest, MissingFileChangesNothing) {
    EntryList entries = {"old 00000000"};
    run.BytesTotal = 42;
    EXPECT_EQ(ReadSfvFile(dir / "absent.sfv", entries, run), SfvReadResult::NotOpened);
    EXPECT_EQ(ReadSfvFile(dir / "no-folder\\absent.sfv", entries, run), SfvReadResult::NotOpened);
    EXPECT_EQ(LinesOf(entries), Lines{"old 00000000"});
    EXPECT_EQ(run.BytesTotal, 42u);
}

TEST_F(SfvReadTest, ReadErrorAfterTheOpenChangesNothing) {
    dir.Write("a.bin", "a");
    std::string bytes;
    while (bytes.size() < 50000) bytes += "a.bin 1A2B3C4D\r\n";
    dir.Write("list.sfv", bytes);
    test::FaultyFileSystem fs;
    fs.Fail(test::FsOp::Read, "list.sfv", 2);
    ScopedFileSystem installed(fs);
    EntryList entries = {"old 00000000"};
    std::string errorText;
    EXPECT_EQ(ReadSfvFile(dir / "list.sfv", entries, run, &errorText), SfvReadResult::ReadError);
    EXPECT_EQ(LinesOf(entries), Lines{"old 00000000"});
    EXPECT_EQ(run.BytesTotal, 0u);
    EXPECT_EQ(errorText, "injected fault");
}

TEST_F(SfvReadTest, BytesTotalAddsTheSizesOfListedFilesThatExistInTheFolder) {
    // The SFV file sits in "set\"; a file beside "set" would be counted if the ".." entry were sized.
    dir.Write("set\\a.bin", std::string(1000, 'a'));
    dir.Write("set\\sub\\b.bin", std::string(234, 'b'));
    dir.Write("set\\unlisted.bin", std::string(50, 'u'));
    dir.Write("outside.bin", std::string(5000, 'o'));
    dir.MakeFolder("set\\folder");
    dir.Write("set\\list.sfv",
              "a.bin 00000000\r\n"
              "sub\\b.bin 00000000\r\n"
              "gone.bin 00000000\r\n"
              "folder 00000000\r\n"
              "..\\outside.bin 00000000\r\n"
              "sub\\..\\..\\outside.bin 00000000\r\n"
              "00000000\r\n"
              "; unlisted.bin 00000000\r\n");
    run.BytesTotal = 7;  // added to, not reset
    EntryList entries;
    ASSERT_EQ(ReadSfvFile(dir / "set\\list.sfv", entries, run), SfvReadResult::Read);
    EXPECT_EQ(entries.size(), 7u);
    EXPECT_EQ(run.BytesTotal, 7u + 1000u + 234u);
}

TEST_F(SfvReadTest, AStoppedRunGetsTheEntriesButSizesNoFile) {
    dir.Write("a.bin", std::string(1000, 'a'));
    dir.Write("list.sfv", "a.bin 00000000\r\nb.bin 00000000\r\n");
    run.StopFlag = true;
    EntryList entries;
    ASSERT_EQ(ReadSfvFile(dir / "list.sfv", entries, run), SfvReadResult::Read);
    EXPECT_EQ(LinesOf(entries), (Lines{"a.bin 00000000", "b.bin 00000000"}));
    EXPECT_EQ(run.BytesTotal, 0u);
}

TEST_F(SfvReadTest, ListedFileSize) {
    dir.Write("a.bin", std::string(1234, 'a'));
    dir.MakeFolder("folder");
    EXPECT_EQ(ListedFileSize(dir / "a.bin"), 1234u);
    EXPECT_EQ(ListedFileSize(dir / "folder"), 0u);
    EXPECT_EQ(ListedFileSize(dir / "gone.bin"), 0u);
}

// UTF-16 code units as bytes in the given order, after the byte-order mark.
std::string Utf16File(std::u16string_view text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text) {
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

// A file marked as Unicode lists its names in the engine's form (UTF-8, as the literals below are
// on both builds), so they name the files on disk: their sizes count.
TEST_F(SfvReadTest, FilesMarkedAsUnicodeListTheNamesAsStored) {
    dir.Write("\u4E2D\u6587.bin", std::string(100, 'a'));
    dir.Write("\u5B50\\\u6587\u4EF6.bin", std::string(20, 'b'));
    const Lines expected = {"\u4E2D\u6587.bin 1A2B3C4D", "\u5B50\\\u6587\u4EF6.bin 5E6F7A8B",
                            "plain 00000000"};
    const std::u16string text =
        u"; \u6CE8\r\n\u4E2D\u6587.bin 1A2B3C4D\r\n\u5B50\\\u6587\u4EF6.bin 5E6F7A8B\nplain 00000000";
    const std::string utf8 =
        "; \xE6\xB3\xA8\r\n\xE4\xB8\xAD\xE6\x96\x87.bin 1A2B3C4D\r\n"
        "\xE5\xAD\x90\\\xE6\x96\x87\xE4\xBB\xB6.bin 5E6F7A8B\nplain 00000000";
    const std::pair<const char*, std::string> files[] = {
        {"UTF-8", "\xEF\xBB\xBF" + utf8},
        {"UTF-16 LE", Utf16File(text, false)},
        {"UTF-16 BE", Utf16File(text, true)},
    };
    for (const auto& [what, bytes] : files) {
        run.BytesTotal = 0;
        EntryList entries;
        ASSERT_EQ(Read(bytes, entries), SfvReadResult::Read) << what;
        EXPECT_EQ(LinesOf(entries), expected) << what;
        EXPECT_EQ(run.BytesTotal, 120u) << what;
    }
}

// Without a mark, a file is text in the code page of unmarked text (on Windows the ANSI code page,
// converted to the engine's UTF-8; elsewhere the bytes are the names); on Windows a file is taken
// for UTF-8 only when it is valid UTF-8 and not valid in the code page.
TEST_F(SfvReadTest, UnmarkedTextReadsAsTextInTheCodePage) {
    const std::string gbk = "\xD6\xD0\xCE\xC4.rar 1A2B3C4D";              // GBK, not UTF-8
    const std::string both = "\xD6\xB0.rar 1A2B3C4D";                     // GBK and UTF-8 alike
    const std::string utf8Gbk = "\xE4\xB8\xAD\xE6\x96\x87.rar 1A2B3C4D";  // UTF-8 that is valid GBK too
    for (const std::string& line : {gbk, both, utf8Gbk, gbk + "\r\n" + both}) {
        EntryList entries;
        ASSERT_EQ(Read(line + "\r\n", entries), SfvReadResult::Read);
        Lines expected;
        for (size_t at = 0; at <= line.size();) {
            const size_t end = std::min(line.find("\r\n", at), line.size());
            expected.push_back(EngineTextFromCodePage(line.substr(at, end - at)));
            at = end + 2;
        }
        EXPECT_EQ(LinesOf(entries), expected) << testing::PrintToString(line);
    }
    if (CodePageTextFromEngine("\u4E2D\u6587") == "\xD6\xD0\xCE\xC4") {  // code page 936
        EntryList entries;
        ASSERT_EQ(Read(gbk + "\r\n", entries), SfvReadResult::Read);
        EXPECT_EQ(LinesOf(entries), Lines{"\u4E2D\u6587.rar 1A2B3C4D"});
    }
}

TEST_F(SfvReadTest, UnmarkedUtf8BeyondTheCodePageReadsAsUtf8) {
    // The Hangul line is not valid GBK, so on Windows the whole file reads as UTF-8.
    EntryList entries;
    ASSERT_EQ(Read("\xE4\xB8\xAD\xE6\x96\x87.rar 1A2B3C4D\r\n\xED\x95\x9C.rar 5E6F7A8B\r\n", entries),
              SfvReadResult::Read);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], "\u4E2D\u6587.rar 1A2B3C4D");
}

// An entry line of the longest length is kept, one byte more is dropped with the rest of its
// line (CRs do not count, and a line may end the file); the lines around it read as ever, in
// the code page and in the marked forms.
TEST_F(SfvReadTest, LinesLongerThanAnyEntryAreDropped) {
    const std::string longest = std::string(kLongestEntryLine - 9, 'n') + " 1A2B3C4D";
    const std::string tooLong = "n" + longest;
    const std::string crs = std::string(kLongestEntryLine - 9, '\r') + "a.rar 1A2B3C4D";
    struct Case {
        const char* what;
        std::string bytes;
        Lines entries;
    };
    const Case cases[] = {
        {"longest kept", "a.rar 1A2B3C4D\n" + longest + "\nb.rar 5E6F7A8B\n",
         {"a.rar 1A2B3C4D", longest, "b.rar 5E6F7A8B"}},
        {"one byte more dropped", "a.rar 1A2B3C4D\n" + tooLong + "\nb.rar 5E6F7A8B\n",
         {"a.rar 1A2B3C4D", "b.rar 5E6F7A8B"}},
        {"dropped at the end of the file", "a.rar 1A2B3C4D\n" + tooLong, {"a.rar 1A2B3C4D"}},
        {"many blocks long", std::string(300000, 'x') + " 1A2B3C4D\r\nb.rar 5E6F7A8B", {"b.rar 5E6F7A8B"}},
        {"CRs do not count", crs + "\n", {"a.rar 1A2B3C4D"}},
        {"UTF-8 mark", "\xEF\xBB\xBF" + tooLong + "\nb.rar 5E6F7A8B", {"b.rar 5E6F7A8B"}},
    };
    for (const Case& c : cases) {
        EntryList entries;
        EXPECT_EQ(Read(c.bytes, entries), SfvReadResult::Read) << c.what;
        EXPECT_EQ(LinesOf(entries), c.entries) << c.what;
    }
    // UTF-16: the bound holds for the line as decoded to UTF-8 (here three bytes a character).
    std::u16string wide(kLongestEntryLine / 3, u'\u6587');
    EntryList entries;
    ASSERT_EQ(Read(Utf16File(wide + u" 1A2B3C4D\r\nplain 00000000", false), entries), SfvReadResult::Read);
    EXPECT_EQ(LinesOf(entries), Lines{"plain 00000000"});
}

// The reader takes 40,000-byte blocks; lines that straddle a block boundary read as any other.
TEST_F(SfvReadTest, ResultDoesNotDependOnBlockBoundaries) {
    constexpr size_t kBlock = 40000;
    // Entry lines are 23 bytes: 21 characters, CR, LF. `at` is where the boundary falls in one.
    for (const size_t at : {size_t{0}, size_t{7}, size_t{21}, size_t{22}}) {
        SCOPED_TRACE("boundary at byte " + std::to_string(at) + " of a line");
        // A leading comment shifts the lines so that the boundary lands on `at`.
        size_t pad = 0;
        while ((kBlock - 4 - pad) % 23 != at) ++pad;
        std::string bytes = "; " + std::string(pad, 'x') + "\r\n";
        Lines expected;
        for (int i = 0; bytes.size() < 2 * kBlock + 100; ++i) {
            char line[32];
            std::snprintf(line, sizeof line, "file%04d.bin %08X", i, static_cast<unsigned>(i) * 2654435761u);
            expected.push_back(line);
            bytes += std::string(line) + "\r\n";
        }
        ASSERT_EQ(bytes[kBlock - at - 1], '\n');  // the line holding the boundary starts `at` bytes before it
        EntryList entries;
        ASSERT_EQ(Read(bytes, entries), SfvReadResult::Read);
        EXPECT_EQ(LinesOf(entries), expected);
    }
}

}  // namespace
}  // namespace tarnel
