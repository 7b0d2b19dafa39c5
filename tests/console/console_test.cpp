// Runs the console program on real sets in temporary folders and reads its tab-separated rows.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "console/console_runner.h"
#include "core/text.h"
#include "test_support/temp_dir.h"
#include "verify/known_good.h"

namespace tarnel {
namespace {

using test::ConsoleResult;
using test::Entry;
using test::FileRowLine;
using test::kBadCaption;
using test::kGoodCaption;
using test::kMissingCaption;
using test::NativeOf;
using test::ShellQuote;
using test::TempDir;

// A copy of the program in a folder of its own, so its settings file and store are the test's.
class ConsoleTest : public ::testing::Test {
protected:
    // Runs `tarnel arguments` with standard input at its end.
    ConsoleResult Run(const std::string& arguments) const {
        // Start with Finish is used instead of the program's own Run because Finish has a limit: a
        // program that hangs is killed and gives status -1 instead of blocking the test run.
        return program_.Finish(program_.Start(arguments, "</dev/null"), kNoEnd);
    }
    ConsoleResult Check(const std::string& sfvPath) const {
        return Run("--tsv -TestFile " + ShellQuote(NativeOf(sfvPath)));
    }

    static constexpr double kNoEnd = 600;  // seconds: only a program that hangs takes that long

    // GoogleTest makes a new fixture for each test, so settings, records and set files do not
    // carry over from one test to the next.
    test::ConsoleProgram program_;
    TempDir set_;
};

// The list mixes line ends (CR LF, LF and none at the end), a name with spaces, a checksum in
// lower case and a blank line. Three lines are no entries: plain words, seven digits, and seven
// digits with a G. That leaves five entries, of which three are good, one is bad and one is
// missing.
TEST_F(ConsoleTest, MixedSetGivesOneRowPerEntryAndTheCounts) {
    const std::string good(1500, 'g'), spaced = "spaced", inner = "inner", bad = "bad";
    set_.Write("good.bin", good);
    set_.Write("my file .bin", spaced);
    set_.Write("sub\\inner.bin", inner);
    set_.Write("bad.bin", "damaged");
    // The last eight characters of an entry are its checksum. Lowering just these shows that the
    // case of the hex digits does not matter, while the name stays as it is on disk.
    std::string lowerCase = Entry("sub\\inner.bin", inner);
    lowerCase =
        lowerCase.substr(0, lowerCase.size() - 8) + AsciiLower(lowerCase.substr(lowerCase.size() - 8));
    set_.Write("set.sfv",
               "; comment line\r\n" + Entry("good.bin", good) + "\r\n" + Entry("my file .bin", spaced) +
                   "\n" + lowerCase + "\r\n\r\n" + Entry("bad.bin", bad) +
                   "\r\nnot an entry\r\nx.bin 1234567\r\nx.bin 1234567G\r\n" + "gone.bin 00000000");

    const ConsoleResult result = Check(set_ / "set.sfv");
    const std::string folder = set_.path();
    // Rows follow the order of the list, not that of the results. A row with empty fields stands
    // between the last entry and the count row, whose caption is a space because 3 of 5 are good.
    const std::vector<std::string> expected = {
        FileRowLine(kGoodCaption, "good.bin", folder, " - 好 -", "1.500"),
        FileRowLine(kGoodCaption, "my file .bin", folder, " - 好 -", "6"),
        FileRowLine(kGoodCaption, "sub\\inner.bin", folder, " - 好 -", "5"),
        FileRowLine(kBadCaption, "bad.bin", folder, " -!坏!-", "7"),
        FileRowLine(kMissingCaption, "gone.bin", folder, "  缺少", ""),
        FileRowLine(kGoodCaption, "", "", "", ""),
        "S\t \t" + NativeOf(set_ / "set.sfv") + "\t5\t3\t1\t1",
    };
    EXPECT_EQ(expected, result.out);
    EXPECT_EQ(1, result.status);
}

TEST_F(ConsoleTest, CompleteSetExitsWithZero) {
    set_.Write("a.bin", "alpha");
    set_.Write("a.sfv", Entry("a.bin", "alpha") + "\r\n");
    const ConsoleResult result = Check(set_ / "a.sfv");
    // One file row, the row with empty fields and the count row, which is why the counts are at
    // index 2. With 1 of 1 good the caption is empty.
    ASSERT_EQ(3u, result.out.size());
    EXPECT_EQ("S\t\t" + NativeOf(set_ / "a.sfv") + "\t1\t1\t0\t0", result.out[2]);
    EXPECT_EQ(0, result.status);
}

// An SFV path that cannot be read: the reading-error row in --tsv, and on standard error the
// path with the system's words for why, in both forms.
TEST_F(ConsoleTest, UnreadableSfvPathGivesTheReadingErrorRowAndTheReason) {
    set_.MakeFolder("folder.sfv");
    struct Case {
        std::string path;
        int error;
    };
    for (const Case& c : {Case{set_ / "nothing.sfv", ENOENT}, Case{set_ / "folder.sfv", EISDIR}}) {
        SCOPED_TRACE(c.path);
        const std::string line = "tarnel: " + NativeOf(c.path) + ": " + std::strerror(c.error) + "\n";
        const ConsoleResult result = Check(c.path);
        ASSERT_EQ(1u, result.out.size());
        EXPECT_EQ("S\t \t" + NativeOf(c.path) + "\tError\tWhile\tReading\tFile", result.out[0]);
        EXPECT_EQ(result.err, line);
        EXPECT_EQ(1, result.status);
        const ConsoleResult readable = Run("-c " + ShellQuote(NativeOf(c.path)));
        EXPECT_TRUE(readable.out.empty()) << readable.out[0];
        EXPECT_EQ(readable.err, line);
        EXPECT_EQ(1, readable.status);
    }
}

// Status 2 keeps a wrong command line apart from status 1, which a check with bad or missing files
// gives. The last case passes an empty path: the shell turns '' into an empty argument.
TEST_F(ConsoleTest, UsageErrorsNameTheAcceptedOptions) {
    for (const std::string arguments :
         {"", "-TestFile", "-Bogus x", "--tsv", "--settings", "--tsv -TestFile ''"}) {
        const ConsoleResult result = Run(arguments);
        EXPECT_EQ(2, result.status) << arguments;
        EXPECT_NE(std::string::npos, result.err.find("-TestFile")) << arguments;
        EXPECT_TRUE(result.out.empty()) << arguments;
    }
}

// Two checks of one set: the first renames the bad file and leaves a marker for the missing one,
// and the second starts from what the first left on disk.
TEST_F(ConsoleTest, SettingsRenameBadFilesAndLeaveMarkers) {
    set_.Write("bad.bin", "damaged");
    set_.Write("s.sfv", Entry("bad.bin", "original") + "\r\n" + Entry("gone.bin", "x") + "\r\n");
    program_.Settings("[System]\r\nRenameRAR=1\r\nMakeDummyRAR=1\r\n[Colors]\r\nColorBad=clYellow\r\n");

    const ConsoleResult first = Check(set_ / "s.sfv");
    ASSERT_GE(first.out.size(), 2u);
    // clYellow is red and green at full strength, 255 + 255 * 256 = 65535, and it replaces the
    // default 255 for bad files.
    EXPECT_EQ(FileRowLine("65535", "bad.bin", set_.path(), " -!坏!-", "7"), first.out[0]);
    EXPECT_FALSE(test::Exists(set_ / "bad.bin"));
    EXPECT_EQ("damaged", test::ReadAll(set_ / "bad.bin_BAD_OR_INCOMPLETE"));
    EXPECT_EQ("", test::ReadAll(set_ / "gone.bin_MISSING"));

    // The renamed file is missing now; putting the lost file back removes its marker.
    set_.Write("gone.bin", "x");
    const ConsoleResult second = Check(set_ / "s.sfv");
    ASSERT_GE(second.out.size(), 2u);
    EXPECT_EQ(FileRowLine(kMissingCaption, "bad.bin", set_.path(), "  缺少", ""), second.out[0]);
    EXPECT_EQ(FileRowLine(kGoodCaption, "gone.bin", set_.path(), " - 好 -", "1"), second.out[1]);
    EXPECT_FALSE(test::Exists(set_ / "gone.bin_MISSING"));
    EXPECT_EQ("damaged", test::ReadAll(set_ / "bad.bin_BAD_OR_INCOMPLETE"));
}

// Three checks follow the record's life: an incomplete set leaves one, the check that completes
// the set removes it, and with SkipKnownGoodFiles=0 an incomplete set leaves none.
TEST_F(ConsoleTest, KnownGoodRecordLivesBesideTheProgramUntilTheSetIsComplete) {
    set_.Write("a.bin", "alpha");
    set_.Write("b.bin", "broken");
    set_.Write("Set.SFV", Entry("a.bin", "alpha") + "\r\n" + Entry("b.bin", "beta") + "\r\n");
    // The record's name comes from the path of the SFV file, so it has to be worked out from the
    // same path that is checked.
    const std::string record = program_.StorePath(KnownGoodFileName(set_ / "Set.SFV"));

    EXPECT_EQ(1, Check(set_ / "Set.SFV").status);
    const std::string keys = test::ReadAll(record);
    // A good file is recorded as a line of "$>" and its name; the broken b.bin must not be in the
    // record at all.
    EXPECT_NE(std::string::npos, keys.find("$>a.bin\r\n"));
    EXPECT_EQ(std::string::npos, keys.find("b.bin"));

    set_.Write("b.bin", "beta");
    EXPECT_EQ(0, Check(set_ / "Set.SFV").status);
    EXPECT_FALSE(test::Exists(record));

    program_.Settings("[System]\r\nSkipKnownGoodFiles=0\r\n");
    set_.Write("b.bin", "broken");
    EXPECT_EQ(1, Check(set_ / "Set.SFV").status);
    EXPECT_FALSE(test::Exists(record));
}

}  // namespace
}  // namespace tarnel
