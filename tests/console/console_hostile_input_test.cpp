// The console program on huge and hostile inputs: an SFV file of 100,000 entries (a million go
// through the reader and the verifier in reliability_tests), a line of 50 MB, binary garbage, a settings file
// of 10 MB with values longer than 2,047 characters, and a known-good record full of garbage. Each run must
// end with the right rows; its time and peak memory are printed as figures (bounds are asserted only where
// they are far from any machine's reach, so they cannot be flaky).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "console/console_runner.h"
#include "core/crc32/crc32.h"
#include "core/sfv.h"
#include "core/text.h"
#include "platform/file_system.h"
#include "test_support/entry_lines.h"
#include "test_support/temp_dir.h"
#include "verify/known_good.h"

namespace tarnel {
namespace {

using test::ConsoleProgram;
using test::ConsoleResult;
using test::Entry;
using test::CountRow;
using test::FileRowLine;
using test::NativeOf;
using test::TempDir;
using Lines = std::vector<std::string>;

// Far above what any of these runs needs (a few hundred MB under the address sanitizer), far
// below what a run that kept every line many times over would take.
constexpr long kMemoryBoundKb = 3L * 1024 * 1024;

void PrintFigures(const char* what, const ConsoleResult& result) {
    std::printf("[ figures  ] %s: %.2f s, peak memory %.1f MB\n", what, result.seconds,
                static_cast<double>(result.maxRssKb) / 1024.0);
    std::fflush(stdout);
}

// About `size` bytes of unknown keys and lines, then the two keys the check reads: renaming on,
// and a colour of 5,000 digits, whose 2,047 characters read are no colour (reported; the default
// is used).
std::string BigSettings(size_t size) {
    std::string settings = "; a large file\r\n[Junk]\r\n";
    while (settings.size() < size) {
        settings +=
            "key" + std::to_string(settings.size()) + "=" + std::string(200, 'v') + "\r\nno key line\r\n";
    }
    return settings + "[System]\r\nRenameRAR=1\r\n[Colors]\r\nColorBad=" + std::string(5000, '7') + "\r\n";
}

class ConsoleHostileInputTest : public ::testing::Test {
protected:
    ConsoleProgram program_;
    TempDir set_;
};

// A million entries go through the reader and the verifier in reliability_tests; here the whole
// program runs a tenth of that, since every row is a synchronous hand-off between two threads.
TEST_F(ConsoleHostileInputTest, SfvFileOfAHundredThousandEntries) {
    constexpr int kEntries = 100'000;
    {
        std::string text = "; a hundred thousand entries\r\n";
        char name[32];
        for (int i = 0; i < kEntries; ++i) {
            std::snprintf(name, sizeof name, "f%07d.bin", i);
            text.append(name).append(" 1A2B3C4D\r\n");
        }
        set_.Write("huge.sfv", text);
    }
    set_.Write("f0000000.bin", "first");
    set_.Write("f0099999.bin", "last");  // bad: the listed checksums are all the same

    const ConsoleResult result = program_.Check(set_ / "huge.sfv");
    PrintFigures("SFV file of 100,000 entries (2.3 MB)", result);
    ASSERT_EQ(result.out.size(), static_cast<size_t>(kEntries) + 2) << result.err;
    EXPECT_EQ(result.out[0],
              FileRowLine(test::kBadCaption, "f0000000.bin", set_.path(), test::kBadStatus, "5"));
    EXPECT_EQ(result.out[1],
              FileRowLine(test::kMissingCaption, "f0000001.bin", set_.path(), test::kMissingStatus, ""));
    EXPECT_EQ(result.out[kEntries - 1],
              FileRowLine(test::kBadCaption, "f0099999.bin", set_.path(), test::kBadStatus, "4"));
    EXPECT_EQ(result.out.back(), CountRow(set_ / "huge.sfv", kEntries, 0, 2, kEntries - 2));
    EXPECT_LT(result.maxRssKb, kMemoryBoundKb);
}

// A million short entries (23 MB): the list is held packed, so reading and checking it takes at
// most twice its size in memory (and 4 MiB of slack) beyond what a list of one entry takes.
TEST_F(ConsoleHostileInputTest, AMillionShortEntriesTakeAtMostTwiceTheirListsSize) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's own records grow with every allocation";
#else
    constexpr int kEntries = 1'000'000;
    size_t listBytes = 0;
    {  // freed before the runs: a child starts with the pages its parent holds
        std::string text;
        char line[32];
        for (int i = 0; i < kEntries; ++i) {
            std::snprintf(line, sizeof line, "f%07d.bin 1A2B3C4D\r\n", i);
            text += line;
        }
        set_.Write("many.sfv", text);
        listBytes = text.size();
    }
    set_.Write("one.sfv", "f0000000.bin 1A2B3C4D\r\n");

    const ConsoleResult one = program_.Check(set_ / "one.sfv");
    const ConsoleResult many = program_.Check(set_ / "many.sfv");
    PrintFigures("an SFV file of one entry", one);
    PrintFigures("an SFV file of a million short entries (23 MB)", many);
    ASSERT_EQ(many.out.size(), static_cast<size_t>(kEntries) + 2) << many.err;
    EXPECT_EQ(many.out.back(), CountRow(set_ / "many.sfv", kEntries, 0, 0, kEntries));
    const long boundKb = one.maxRssKb + static_cast<long>(2 * listBytes / 1024) + 4 * 1024;
    EXPECT_LE(many.maxRssKb, boundKb);
#endif
}

// A line longer than any entry (core/sfv.h) is dropped as it is read: the entries around it are
// checked, and the memory the reading takes does not grow with the line.
TEST_F(ConsoleHostileInputTest, LinesOf50MegabytesAreDropped) {
    constexpr size_t kLength = 50 * 1024 * 1024;
    set_.Write("a.bin", "alpha");
    set_.Write("c.bin", "gamma");
    {
        const std::string huge(kLength, 'x');
        set_.Write("long.sfv", Entry("a.bin", "alpha") + "\r\n" + huge + " 1A2B3C4D\r\n" + huge + "\r\n" +
                                   Entry("c.bin", "gamma"));
    }
    const ConsoleResult result = program_.Check(set_ / "long.sfv");
    PrintFigures("two lines of 50 MB", result);
    ASSERT_EQ(result.out.size(), 4u) << result.err;
    EXPECT_EQ(result.out[0], FileRowLine(test::kGoodCaption, "a.bin", set_.path(), test::kGoodStatus, "5"));
    EXPECT_EQ(result.out[1], FileRowLine(test::kGoodCaption, "c.bin", set_.path(), test::kGoodStatus, "5"));
    EXPECT_EQ(result.out[3], CountRow(set_ / "long.sfv", 2, 2, 0, 0));
    EXPECT_EQ(result.status, 0);
    EXPECT_LT(result.maxRssKb, kMemoryBoundKb);
}

// Under a limit of 256 MB of address space a folder holds an SFV file of one line of 1 GB (a
// sparse file: its name is NUL bytes), one of 300 MB of entries (whose list needs more than the
// limit, packed as it is) and a good one. The long line is dropped as it is read (no entries), the list that
// does not fit gives its SFV file's error row, and the SFV file queued behind them is checked.
TEST_F(ConsoleHostileInputTest, MemoryThatRunsOutEndsOnlyItsOwnSfvFile) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer reserves more address space than the limit";
#else
    {
        const std::string path = NativeOf(set_ / "a-line.sfv");
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(ftruncate(fileno(file), 1L << 30), 0);
        ASSERT_EQ(std::fseek(file, 0, SEEK_END), 0);
        std::fputs(" 00000000\r\n", file);
        ASSERT_EQ(std::fclose(file), 0);
    }
    {
        const std::string line = std::string(100, 'a') + " 00000000\r\n";
        constexpr size_t kManyBytes = size_t{300} << 20;
        std::string many;
        many.reserve(kManyBytes + line.size());
        while (many.size() < kManyBytes) many += line;
        set_.Write("b-many.sfv", many);
    }
    set_.Write("c.bin", "gamma");
    set_.Write("c.sfv", Entry("c.bin", "gamma") + "\r\n");
    const ConsoleResult result =
        program_.Run("--tsv -TestFolder " + test::ShellQuote(NativeOf(set_.path())), "", "prlimit --as=268435456");
    PrintFigures("a line of 1 GB, 300 MB of entries and one, in 256 MB of address space", result);
    // The folder's SFV files come in the order of its listing.
    Lines sfvRows;
    for (const std::string& line : result.out) {
        if (line.rfind("S\t", 0) == 0) sfvRows.push_back(line);
    }
    std::sort(sfvRows.begin(), sfvRows.end());
    Lines expected = {
        CountRow(set_ / "a-line.sfv", 0, 0, 0, 0),
        CountRow(set_ / "c.sfv", 1, 1, 0, 0),
        "S\t \t" + NativeOf(set_ / "b-many.sfv") + "\tError\tWhile\tReading\tFile",
    };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sfvRows, expected) << result.err;
    const std::string goodRow = FileRowLine(test::kGoodCaption, "c.bin", set_.path(), test::kGoodStatus, "5");
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), goodRow), 1);
    EXPECT_EQ(result.out.size(), 6u);  // and the separators of the two checks
    EXPECT_EQ(result.status, 1);
#endif
}

// Random bytes with entry-like lines strewn among them, whose names are random bytes too (some
// with separators, "..", drives): every entry is missing, nothing is opened, renamed or made.
std::string Garbage() {
    std::string garbage;
    for (uint32_t seed = 1; garbage.size() < 10 * 1024 * 1024; ++seed) {
        garbage += test::RandomBytes(1000, seed);
        garbage +=
            "\n" + test::RandomBytes(seed % 40, seed + 7) + (seed % 3 ? "\\..\\x" : "") + " DEADBEEF\n";
    }
    return garbage;
}

TEST_F(ConsoleHostileInputTest, BinaryGarbageGivesTheEntriesItHappensToHoldAllMissing) {
    size_t count = 0;
    {
        const std::string garbage = Garbage();
        set_.Write("garbage.sfv", garbage);
        EntryList entries;
        ParseSfvText(garbage, entries);
        count = entries.size();
    }
    ASSERT_GT(count, 5000u);
    program_.Settings("[System]\r\nRenameRAR=1\r\n");
    const ConsoleResult result = program_.Check(set_ / "garbage.sfv");
    PrintFigures(("10 MB of binary garbage holding " + std::to_string(count) + " entries").c_str(), result);
    ASSERT_FALSE(result.out.empty()) << result.err;
    const int total = static_cast<int>(count);
    EXPECT_EQ(result.out.back(), CountRow(set_ / "garbage.sfv", total, 0, 0, total));
    EXPECT_EQ(test::FolderNames(set_.path()), Lines{"garbage.sfv"});
    EXPECT_EQ(test::ReadAll(set_ / "garbage.sfv"), Garbage());
}

// Just under the size limit of settings files (4 MiB).
constexpr size_t kNearLimit = 4 * 1024 * 1024 - 16 * 1024;

TEST_F(ConsoleHostileInputTest, SettingsFileNearTheLimitWithOverlongValues) {
    program_.Settings(BigSettings(kNearLimit));
    set_.Write("bad.bin", "damaged");
    set_.Write("s.sfv", Entry("bad.bin", "original") + "\r\n");
    const ConsoleResult result = program_.Check(set_ / "s.sfv");
    PrintFigures("settings file of 4 MB", result);
    ASSERT_EQ(result.out.size(), 3u) << result.err;
    EXPECT_EQ(result.out[0], FileRowLine(test::kBadCaption, "bad.bin", set_.path(), test::kBadStatus, "7"));
    EXPECT_NE(result.err.find("'" + std::string(2047, '7') + "' is not a valid integer value"), std::string::npos)
        << result.err.substr(0, 200);
    EXPECT_EQ(result.err.find(std::string(2048, '7')), std::string::npos)
        << "more than 2,047 characters read";
    EXPECT_EQ(test::ReadAll(set_ / "bad.bin_BAD_OR_INCOMPLETE"), "damaged");
    EXPECT_EQ(test::ReadAll(program_.Folder() + "Dovel.dat"), BigSettings(kNearLimit))
        << "a check never writes the settings";
}

// A settings file of 100 MB is not read at all (a parse would take seconds and gigabytes): the
// error names the file, the defaults are used (no renaming), and the file stays as it was. The
// creation run refuses it alike and goes on with its defaults.
TEST_F(ConsoleHostileInputTest, SettingsFileOf100MegabytesIsRefusedAndKept) {
    constexpr size_t kSize = 100 * 1024 * 1024;
    program_.Settings(BigSettings(kSize));
    set_.Write("bad.bin", "damaged");
    set_.Write("s.sfv", Entry("bad.bin", "original") + "\r\n");
    const ConsoleResult check = program_.Check(set_ / "s.sfv");
    PrintFigures("settings file of 100 MB, refused", check);
    ASSERT_EQ(check.out.size(), 3u) << check.err;
    EXPECT_NE(check.err.find(NativeOf(program_.Folder()) + "Dovel.dat: the settings file is larger than"),
              std::string::npos)
        << check.err;
    EXPECT_EQ(test::FolderNames(set_.path()), (Lines{"bad.bin", "s.sfv"})) << "renamed with RenameRAR=1";
    constexpr long kRefusedBoundKb = 1024 * 1024;  // reading it whole took gigabytes
    EXPECT_LT(check.maxRssKb, kRefusedBoundKb);

    set_.Write("c.rar", "c");
    const ConsoleResult create = program_.Create(set_.path(), "");
    EXPECT_NE(create.err.find("larger than"), std::string::npos) << create.err;
    EXPECT_EQ(create.status, 0) << create.err;
    EXPECT_EQ(test::ReadAll(program_.Folder() + "Dovel.dat"), BigSettings(kSize));
}

TEST_F(ConsoleHostileInputTest, KnownGoodRecordFullOfGarbageMatchesNothing) {
    set_.Write("a.bin", "alpha");
    set_.Write("b.bin", "beta");
    set_.Write("set.sfv", Entry("a.bin", "alpha") + "\r\n" + Entry("b.bin", "beta") + "\r\n");
    const std::string record = KnownGoodFileName(set_ / "set.sfv");
    {
        // Garbage without NUL bytes, so all of it is read: some 160,000 lines that are no keys,
        // and keys of the right form but the wrong time among them.
        std::string garbage = test::RandomBytes(20 * 1024 * 1024, 5);
        std::replace(garbage.begin(), garbage.end(), '\0', 'z');
        garbage += "\r\n<$0000000000000000$>a.bin\r\n<$0000000000000000$>b.bin\r\n";
        program_.WriteFile("Progress\\" + record, garbage);
    }

    const ConsoleResult result = program_.Check(set_ / "set.sfv");
    PrintFigures("known-good record of 20 MB of garbage", result);
    EXPECT_EQ(
        result.out,
        (Lines{FileRowLine(test::kGoodCaption, "a.bin", set_.path(), test::kGoodStatus, "5"),
               FileRowLine(test::kGoodCaption, "b.bin", set_.path(), test::kGoodStatus, "4"),
               FileRowLine(test::kGoodCaption, "", "", "", ""), CountRow(set_ / "set.sfv", 2, 2, 0, 0)}))
        << result.err;
    EXPECT_EQ(result.status, 0);
    EXPECT_FALSE(test::Exists(program_.StorePath(record))) << "the complete set keeps its record";
    EXPECT_LT(result.maxRssKb, kMemoryBoundKb);
}

// A named pipe would block the open and a link to /dev/zero would never end: neither is a file,
// so each is bad when listed and left out (and reported) when an SFV file is made. The runs are
// given a minute; without the rule they would wait for ever.
TEST_F(ConsoleHostileInputTest, PipesAndDevicesAreNoFilesAndEndAtOnce) {
    const std::string kNotAFile = "\tNot a file (a pipe, socket or device)";
    ASSERT_EQ(mkfifo(NativeOf(set_ / "pipe.rar").c_str(), 0644), 0);
    ASSERT_EQ(symlink("/dev/zero", NativeOf(set_ / "zero.rar").c_str()), 0);
    set_.Write("a.rar", "alpha");
    set_.Write("set.sfv",
               Entry("pipe.rar", "") + "\r\n" + Entry("zero.rar", "") + "\r\n" + Entry("a.rar", "alpha"));
    const ConsoleResult check = program_.Check(set_ / "set.sfv", "timeout 60");
    EXPECT_EQ(
        check.out,
        (Lines{FileRowLine(test::kBadCaption, "pipe.rar", set_.path(), test::kBadStatus, "0") + kNotAFile,
               FileRowLine(test::kBadCaption, "zero.rar", set_.path(), test::kBadStatus, "0") + kNotAFile,
               FileRowLine(test::kGoodCaption, "a.rar", set_.path(), test::kGoodStatus, "5"),
               FileRowLine(test::kGoodCaption, "", "", "", ""), CountRow(set_ / "set.sfv", 3, 1, 2, 0)}))
        << check.err;

    ASSERT_TRUE(Fs().DeleteFile(set_ / "set.sfv", nullptr));
    const ConsoleResult create = program_.Create(set_.path(), "", "timeout 60");
    EXPECT_EQ(create.out, (Lines{"C\t" + NativeOf(set_ / "a.sfv"), "Done!"})) << create.err;
    EXPECT_NE(create.err.find(NativeOf(set_ / "pipe.rar") + ": "), std::string::npos) << create.err;
    EXPECT_NE(create.err.find(NativeOf(set_ / "zero.rar") + ": "), std::string::npos) << create.err;
    EntryList entries;
    RunState run;
    ASSERT_EQ(ReadSfvFile(set_ / "a.sfv", entries, run), SfvReadResult::Read);
    EXPECT_EQ(test::LinesOf(entries), Lines{Entry("a.rar", "alpha")});
}

// A colon is an ordinary character of a Linux name: a set made for "Show: Pilot.rar" in the folder
// "Show: S1" is named after it, checks good through -TestFile, and keeps its known-good record
// under the whole folder and file name.
TEST_F(ConsoleHostileInputTest, NamesWithColonsAreCreatedAndCheckedLikeAnyOther) {
    set_.Write("Show: S1\\Show: Pilot.rar", "pilot");
    set_.Write("Show: S1\\a:b.r00", "part");
    const std::string folder = set_ / "Show: S1\\";
    const ConsoleResult create = program_.Create(folder, "");
    EXPECT_EQ(create.out, (Lines{"C\t" + NativeOf(folder + "Show: Pilot.sfv"), "Done!"})) << create.err;
    EXPECT_EQ(create.status, 0);

    program_.Settings("[System]\r\nSkipKnownGoodFiles=1\r\n");
    set_.Write("Show: S1\\a:b.r00", "damaged");  // a record is kept only for an incomplete set
    const ConsoleResult check = program_.Check(folder + "Show: Pilot.sfv");
    EXPECT_EQ(check.out,
              (Lines{FileRowLine(test::kBadCaption, "a:b.r00", folder, test::kBadStatus, "7"),
                     FileRowLine(test::kGoodCaption, "Show: Pilot.rar", folder, test::kGoodStatus, "5"),
                     FileRowLine(test::kGoodCaption, "", "", "", ""),
                     CountRow(folder + "Show: Pilot.sfv", 2, 1, 1, 0)}))
        << check.err;
    EXPECT_TRUE(test::Exists(program_.StorePath("show: s1_show: pilot.sfv"))) << check.err;
}

// Names carry control characters into every row: a tab would add a field to a --tsv row, a line
// break in a folder's name would let the folder forge a complete-looking count row of its own, and
// escape sequences (clear the screen, set the window title) would reach the terminal raw, and so
// would a C1 control (U+009B, or a raw byte 0x9B: an 8-bit terminal's CSI) or a bidirectional
// override that shows a row's text reversed. They are written as \xHH, byte by byte (a backslash
// that would read as such an escape as \x5C), which reads back to the name exactly; rows of
// ordinary names come out as they always did.
// The name a shown text stands for: every "\xHH" the byte HH.
std::string Unescaped(const std::string& shown) {
    std::string name;
    for (size_t i = 0; i < shown.size(); ++i) {
        if (shown.compare(i, 2, "\\x") == 0 && i + 3 < shown.size() && std::isxdigit(static_cast<unsigned char>(shown[i + 2])) &&
            std::isxdigit(static_cast<unsigned char>(shown[i + 3]))) {
            name += static_cast<char>(std::stoi(shown.substr(i + 2, 2), nullptr, 16));
            i += 3;
        } else {
            name += shown[i];
        }
    }
    return name;
}

TEST_F(ConsoleHostileInputTest, ControlCharactersInNamesNeverReachTheOutputRaw) {
    struct Case {
        std::string name;
        std::string shown;
    };
    const Case cases[] = {
        {"plain.bin", "plain.bin"},
        {"tab\there.bin", "tab\\x09here.bin"},
        {"esc\x1b[2J\x1b]0;title\x07.bin", "esc\\x1B[2J\\x1B]0;title\\x07.bin"},
        {"del\x7f.bin", "del\\x7F.bin"},
        {"sub\\x41.bin", "sub\\x5Cx41.bin"},  // read as a subfolder "sub" by the engine
        {"sub\\plain.bin", "sub\\plain.bin"},
        {"csi\xC2\x9B" "2J.bin", "csi\\xC2\\x9B2J.bin"},
        {"nel\xC2\x85.bin", "nel\\xC2\\x85.bin"},
        {"raw\x9B" "31m.bin", "raw\\x9B31m.bin"},
        {"rlo\xE2\x80\xAE" "nib.exe", "rlo\\xE2\\x80\\xAEnib.exe"},
        {"lre\xE2\x80\xAA" "x.bin", "lre\\xE2\\x80\\xAAx.bin"},
        {"pdi\xE2\x81\xA9" "x.bin", "pdi\\xE2\\x81\\xA9x.bin"},
        {"nbsp\xC2\xA0\xE4\xB8\xAD.bin", "nbsp\xC2\xA0\xE4\xB8\xAD.bin"},  // printable: as it is
        {"latin\xE9.bin", "latin\xE9.bin"},                                  // not UTF-8, no control
    };
    std::string sfv;
    Lines expected;
    for (const Case& c : cases) {
        set_.Write(c.name, c.name);
        sfv += Entry(c.name, c.name) + "\r\n";
        expected.push_back(FileRowLine(test::kGoodCaption, c.shown, set_.path(), test::kGoodStatus,
                                       std::to_string(c.name.size())));
    }
    sfv += "line\nbreak.bin 00000000\r\n";  // a line break ends the line: two lines, one an entry
    expected.push_back(
        FileRowLine(test::kMissingCaption, "break.bin", set_.path(), test::kMissingStatus, ""));
    set_.Write("set.sfv", sfv);
    const ConsoleResult tsv = program_.Check(set_ / "set.sfv");
    ASSERT_EQ(tsv.out.size(), expected.size() + 2) << tsv.err;
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(tsv.out[i], expected[i]);
    const int listed = static_cast<int>(std::size(cases)) + 1;
    EXPECT_EQ(tsv.out.back(), CountRow(set_ / "set.sfv", listed, listed - 1, 0, 1));
    for (const Case& c : cases) EXPECT_EQ(Unescaped(c.shown), c.name) << "the form reads back";

    // The readable rows and standard error hold no control character but the line ends.
    const ConsoleResult readable = program_.Run("-TestFile " + test::ShellQuote(NativeOf(set_ / "set.sfv")));
    for (const std::string& text : {readable.err, [&] {
                                        std::string all;
                                        for (const std::string& line : readable.out) all += line;
                                        return all;
                                    }()}) {
        EXPECT_EQ(std::count_if(text.begin(), text.end(),
                                [](char c) { return (c >= 0 && c < 0x20 && c != '\n') || c == 0x7F; }),
                  0)
            << text;
        for (const char* hidden : {"\xC2\x9B", "\xC2\x85", "w\x9B", "\xE2\x80\xAE", "\xE2\x80\xAA", "\xE2\x81\xA9"}) {
            EXPECT_EQ(text.find(hidden), std::string::npos) << text;
        }
    }
    const std::string row = " " + NativeOf(set_.path()) + "tab\\x09here.bin  12";
    EXPECT_NE(std::find_if(readable.out.begin(), readable.out.end(),
                           [&row](const std::string& line) {
                               return line.size() > row.size() &&
                                      line.compare(line.size() - row.size(), row.size(), row) == 0;
                           }),
              readable.out.end());
}

TEST_F(ConsoleHostileInputTest, AFolderNamedLikeRowsCannotForgeACountRow) {
    // The folder's name is a line break and then a complete count row of a set that does not exist.
    const std::string forged = "x\nS\t\tforged.sfv\t9\t9\t0\t0\n";
    ASSERT_EQ(mkdir((NativeOf(set_.path()) + forged).c_str(), 0777), 0);
    std::FILE* file = std::fopen((NativeOf(set_.path()) + forged + "/in.sfv").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("gone.bin 00000000\r\n", file);
    std::fclose(file);
    const ConsoleResult result = program_.Run("--tsv -TestFolder " + test::ShellQuote(NativeOf(set_.path())));
    const std::string shown =
        NativeOf(set_.path()) + "x\\x0AS\\x09\\x09forged.sfv\\x099\\x099\\x090\\x090\\x0A/";
    EXPECT_EQ(result.out,
              (Lines{FileRowLine(test::kMissingCaption, "gone.bin", set_.path(), test::kMissingStatus, "")
                         .replace(std::string("F\t12632256\tgone.bin\t").size(), NativeOf(set_.path()).size(),
                                  shown),
                     "F\t65280\t\t\t\t", "S\t \t" + shown + "in.sfv\t1\t0\t0\t1"}))
        << result.err;
    EXPECT_EQ(result.status, 1);
}

}  // namespace
}  // namespace tarnel
