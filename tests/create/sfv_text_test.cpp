// The texts of written SFV files: the naming rule, the information line, the included text's
// lines, the entry line, and the line lists.
#include "create/sfv_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support/temp_dir.h"

namespace tarnel {
namespace {

using Names = std::vector<std::string>;

// The first name is skipped if its extension is not a naming one. Extensions match in any case,
// and the stem keeps its own: "List.M3U" gives "List.sfv". Just the last extension counts and is
// cut off, so "Movie.part01.rar" keeps ".part01", while "a.rar.bak" and "b.rarx" do not match and
// the folder gives the name.
TEST(SfvNameTest, FirstNameWithANamingExtensionOrTheFolder) {
    struct Case {
        Names sortedNames;
        const char* folder;
        const char* sfvName;
    };
    const Case cases[] = {
        {{"a.exe", "b.rar"}, "D:\\x\\", "a.sfv"},
        {{"x.r00", "x.r01", "x.rar"}, "D:\\x\\", "x.sfv"},
        {{"cd1.zip", "notes.doc"}, "D:\\x\\", "cd1.sfv"},
        {{"List.M3U", "song.mp3"}, "D:\\x\\", "List.sfv"},
        {{"disc.001", "disc.002"}, "D:\\x\\", "disc.sfv"},
        {{"Movie.part01.rar"}, "D:\\x\\", "Movie.part01.sfv"},
        {{"SETUP.EXE"}, "D:\\x\\", "SETUP.sfv"},
        {{"a.avi", "b.mkv"}, "D:\\Movies\\Holiday\\", "Holiday.sfv"},
        {{"a.rar.bak", "b.rarx"}, "D:\\Movies\\Holiday\\", "Holiday.sfv"},
        {{"a.avi"}, "Z:\\", ".sfv"},  // a drive's root has no name of its own
#ifndef _WIN32
        {{"a.avi"}, "Z:\\TV\\Show: S1\\", "Show: S1.sfv"},  // a colon is part of a POSIX name
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sfvName);
        EXPECT_EQ(SfvNameFromFiles(c.sortedNames, c.folder), c.sfvName);
    }
}

// The extension is looked for at the very end of the text, in any case. "dir.sfv\name" has it in
// the folder part and "x.sfv." is followed by a dot, so both get another one.
TEST(SfvNameTest, DefaultNameGetsTheSfvExtensionUnlessItHasOne) {
    struct Case {
        const char* given;
        const char* used;
    };
    const Case cases[] = {
        {"check", "check.sfv"},
        {"CHECK.SFV", "CHECK.SFV"},
        {"a.SfV", "a.SfV"},
        {"list.txt", "list.txt.sfv"},
        {"dir.sfv\\name", "dir.sfv\\name.sfv"},
        {"x.sfv.", "x.sfv..sfv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(WithSfvExtension(c.given), c.used);
        EXPECT_EQ(WithSfvExtension(WithSfvExtension(c.given)), c.used) << "appended once only";
    }
}

// The size is right-aligned in nine columns and a longer one widens the line: 1234 gets five
// blanks, twelve digits get none. The time is left out at exactly midnight; one millisecond later
// it is shown.
TEST(FileInfoLineTest, SizeCreationTimeAndName) {
    constexpr FileTime kMidnight = 125962560000000000ull;             // 2000-02-29 00:00:00 UTC
    // A FileTime step is 100 ns, so a millisecond is 10000 steps; 45296789 ms are 12 h, 34 min, 56
    // s and 789 ms.
    constexpr FileTime kAfternoon = kMidnight + 45296789ull * 10000;  // 12:34:56.789
    constexpr FileTime kOneTick = kMidnight + 10000;                  // 00:00:00.001
    CalendarTime day;
    day.year = 2000;
    day.month = 2;
    day.day = 29;
    day.dayOfWeek = 2;
    CalendarTime afternoon = day;
    afternoon.hour = 12;
    afternoon.minute = 34;
    afternoon.second = 56;
    afternoon.millisecond = 789;
    CalendarTime oneTick = day;
    oneTick.millisecond = 1;
    // Date and time texts come from the program's own formatters, so this test checks the layout
    // of the line and not the date format.
    const std::string date = ShortDateText(day);

    struct Case {
        uint64_t size;
        FileTime created;
        std::string expected;
    };
    const Case cases[] = {
        {1234, kMidnight, "     1234  " + date + "  Name.Bin"},
        {0, kAfternoon, "        0  " + date + " " + LongTimeText(afternoon) + "  Name.Bin"},
        {1, kOneTick, "        1  " + date + " " + LongTimeText(oneTick) + "  Name.Bin"},
        {123456789012ull, kMidnight, "123456789012  " + date + "  Name.Bin"},  // never cut, never negative
        {3000000000ull, kMidnight, "3000000000  " + date + "  Name.Bin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        DirEntry entry;
        entry.name = "Name.Bin";
        entry.size = c.size;
        entry.creation = c.created;
        // Later than the creation by about 0.12 s: in the midnight cases, a line built from the
        // last write would show a time and fail.
        entry.lastWrite = c.created + 1234567;
        EXPECT_EQ(FormatFileInfoLine(entry), c.expected);
    }
}

TEST(FileInfoLineTest, LooksTheFileUpOrGivesNothing) {
    test::TempDir dir;
    dir.Write("Some File.dat", "12345");
    const std::optional<DirEntry> entry = Fs().FindEntry(dir / "Some File.dat");
    ASSERT_TRUE(entry);
    const std::string line = FileInfoLine(dir / "Some File.dat");
    EXPECT_EQ(line, FormatFileInfoLine(*entry));
    // Eight blanks and the 5 fill the nine columns; the two blanks before the date make eleven
    // characters.
    EXPECT_EQ(line.substr(0, 11), "        5  ");
    EXPECT_EQ(line.substr(line.size() - 15), "  Some File.dat");
    EXPECT_EQ(FileInfoLine(dir / "missing.dat"), "");
}

// CR LF is one break, but LF CR is two, so "a\n\r" gives "a" and an empty line. A break at the end
// of the text opens no further line. A NUL is kept as an ordinary character.
TEST(NfoLinesTest, EveryLineBreakStartsALineAndCtrlZEndsTheText) {
    struct Case {
        std::string text;
        Names lines;
    };
    const Case cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"one\rtwo", {"one", "two"}},
        {"one\r\n\r\nthree", {"one", "", "three"}},
        {"in\nside\r\n", {"in", "side"}},  // a bare LF must not carry text out of the comment
        {"a\n\nb\n", {"a", "", "b"}},
        {"a\n\r", {"a", ""}},
        {"\r\n", {""}},
        {"kept\x1Alost\r\nlost", {"kept"}},
        {"\x1A"
         "after",
         {}},
        {"a\r\x1A", {"a"}},
        {std::string("nul\0inside", 10), {std::string("nul\0inside", 10)}},
        {"tab\tand ; semicolon", {"tab\tand ; semicolon"}},
    };
    for (const Case& c : cases) {
        // PrintToString writes the control characters as escapes, so a failing case can be told
        // from the others.
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(NfoLines(c.text), c.lines);
    }
}

TEST(EntryLineTest, NameBlankAndEightUpperCaseDigits) {
    EXPECT_EQ(EntryLine("name", 0x0000ABCD), "name 0000ABCD");
    EXPECT_EQ(EntryLine("My File.rar", 0xCBF43926), "My File.rar CBF43926");
    EXPECT_EQ(EntryLine("zero", 0), "zero 00000000");
}

// Unlike NfoLines, which keeps empty lines, this drops them: two breaks, "a" and two more breaks
// give one name.
TEST(PickedNamesTest, EveryLineBreakEndsANameAndEmptyLinesNameNone) {
    EXPECT_EQ(PickedNames("a\r\nb c\r\n"), (Names{"a", "b c"}));
    EXPECT_EQ(PickedNames("a\nb\rc"), (Names{"a", "b", "c"}));
    EXPECT_EQ(PickedNames("\r\n\r\na\r\n\r\n"), (Names{"a"}));
    EXPECT_EQ(PickedNames(""), Names{});
}

TEST(CreatedFilesTextTest, HeadingThenOnePathPerLine) {
    EXPECT_EQ(CreatedFilesText({}), "The Following File(s) Where Created..\r\n\r\n");
    EXPECT_EQ(CreatedFilesText({"C:\\a\\a.sfv", "C:\\b\\b.sfv"}),
              "The Following File(s) Where Created..\r\n\r\nC:\\a\\a.sfv\r\nC:\\b\\b.sfv\r\n");
    // The note of a stopped run follows the last path, the one it stopped in.
    EXPECT_EQ(CreatedFilesText({"C:\\a\\a.sfv", "C:\\b\\b.sfv"}, StoppedRunNote(2, 7)),
              "The Following File(s) Where Created..\r\n\r\nC:\\a\\a.sfv\r\nC:\\b\\b.sfv (stopped after 2 of 7 "
              "files)\r\n");
}

}  // namespace
}  // namespace tarnel
