// The known-good record end to end: the console program on sets a user makes with ordinary
// tools (a copy made with `cp -p`, a file damaged with its time put back by `touch -r`), and
// what a record may vouch for. A file the record vouches for is not read, which the preloaded
// fault library shows: a rule that fails its open makes it bad only when it is read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "console/console_runner.h"
#include "core/crc32/crc32.h"
#include "core/text.h"
#include "test_support/temp_dir.h"

namespace tarnel {
namespace {

using test::ConsoleProgram;
using test::ConsoleResult;
using test::Entry;
using test::CountRow;
using test::Faults;
using test::FileRowLine;
using test::FolderNames;
using test::NativeOf;
using test::ShellQuote;
using test::TempDir;
using Lines = std::vector<std::string>;

void Shell(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

// Gives `file` the last-write time of `like`, as a user hides a change.
void TimeLike(const std::string& file, const std::string& like) {
    Shell("touch -r " + ShellQuote(NativeOf(like)) + " " + ShellQuote(NativeOf(file)));
}

// A set in a folder "Movie": a.bin and b.bin, each five bytes.
class ConsoleKnownGoodTest : public ::testing::Test {
protected:
    void WriteSet(const std::vector<std::string>& lines) const {
        root_.Write("Movie\\a.bin", "alpha");
        root_.Write("Movie\\b.bin", "bravo");
        std::string text;
        for (const std::string& line : lines) text += line + "\r\n";
        root_.Write("Movie\\set.sfv", text);
    }
    std::string Folder() const { return root_ / "Movie\\"; }
    std::string Sfv() const { return root_ / "Movie\\set.sfv"; }
    Lines Store() const { return FolderNames(program_.Folder() + "Progress\\"); }
    std::string Row(const char* caption, const std::string& name, const char* status) const {
        return FileRowLine(caption, name, Folder(), status, "5");
    }
    std::string Missing(const std::string& name) const {
        return FileRowLine(test::kMissingCaption, name, Folder(), test::kMissingStatus, "");
    }
    static std::string Separator() { return FileRowLine(test::kGoodCaption, "", "", "", ""); }

    ConsoleProgram program_;
    TempDir root_;
};

TEST_F(ConsoleKnownGoodTest, CopyMadeWithTheTimesKeptIsReadAndItsDamagedFileFoundBad) {
    WriteSet({Entry("a.bin", "alpha"), Entry("b.bin", "bravo"), "gone.bin 12345678"});
    ASSERT_EQ(program_.Check(Sfv()).status, 1);
    ASSERT_EQ(Store().size(), 1u);

    const TempDir backup;
    Shell("cp -rp " + ShellQuote(NativeOf(Folder())) + " " + ShellQuote(NativeOf(backup / "Movie")));
    backup.Write("Movie\\b.bin", "brav0");
    TimeLike(backup / "Movie\\b.bin", Folder() + "b.bin");
    const std::string copy = backup / "Movie\\set.sfv";
    for (int check = 1; check <= 2; ++check) {
        const ConsoleResult result = program_.Check(copy);
        EXPECT_EQ(result.out,
                  (Lines{FileRowLine(test::kGoodCaption, "a.bin", backup / "Movie\\", test::kGoodStatus, "5"),
                         FileRowLine(test::kBadCaption, "b.bin", backup / "Movie\\", test::kBadStatus, "5"),
                         FileRowLine(test::kMissingCaption, "gone.bin", backup / "Movie\\",
                                     test::kMissingStatus, ""),
                         Separator(), CountRow(copy, 3, 1, 1, 1)}))
            << "check " << check << " of the copy\n"
            << result.err;
        EXPECT_EQ(result.status, 1);
    }
    // Each set has a record of its own, and the original's still spares its files.
    EXPECT_EQ(Store().size(), 2u);
    const ConsoleResult original = program_.Check(Sfv(), Faults("open:/Movie/a.bin:1;open:/Movie/b.bin:1"));
    EXPECT_EQ(original.out, (Lines{Row(test::kGoodCaption, "a.bin", test::kGoodStatus),
                                   Row(test::kGoodCaption, "b.bin", test::kGoodStatus), Missing("gone.bin"),
                                   Separator(), CountRow(Sfv(), 3, 2, 0, 1)}))
        << original.err;
}

// Only on a file system that tells letter case apart are these two files; Linux's does.
TEST_F(ConsoleKnownGoodTest, NamesThatDifferOnlyInCaseAreCheckedEachOnItsOwn) {
    WriteSet({Entry("a.bin", "alpha"), Entry("A.bin", "alpha")});
    root_.Write("Movie\\A.bin", "alphA");
    TimeLike(Folder() + "A.bin", Folder() + "a.bin");
    for (int check = 1; check <= 2; ++check) {
        const ConsoleResult result = program_.Check(Sfv());
        EXPECT_EQ(result.out, (Lines{Row(test::kGoodCaption, "a.bin", test::kGoodStatus),
                                     Row(test::kBadCaption, "A.bin", test::kBadStatus), Separator(),
                                     CountRow(Sfv(), 2, 1, 1, 0)}))
            << "check " << check << "\n"
            << result.err;
        EXPECT_EQ(result.status, 1);
    }
}

TEST_F(ConsoleKnownGoodTest, NameListedTwiceWithAnotherChecksumIsReadOnEveryCheck) {
    WriteSet({Entry("a.bin", "alpha"), "a.bin DEADBEEF", Entry("b.bin", "bravo")});
    for (int check = 1; check <= 2; ++check) {
        const ConsoleResult result = program_.Check(Sfv());
        EXPECT_EQ(result.out, (Lines{Row(test::kGoodCaption, "a.bin", test::kGoodStatus),
                                     Row(test::kBadCaption, "a.bin", test::kBadStatus),
                                     Row(test::kGoodCaption, "b.bin", test::kGoodStatus), Separator(),
                                     CountRow(Sfv(), 3, 2, 1, 0)}))
            << "check " << check << "\n"
            << result.err;
        EXPECT_EQ(result.status, 1);
    }
}

// A pick of good entries, or a cancelled picker, checks no complete set: the record stays, and
// the next full check reads only what is not known good.
TEST_F(ConsoleKnownGoodTest, PickOrCancelLeavesTheRecordOfAnIncompleteSet) {
    struct Case {
        const char* what;
        const char* typed;
        Lines rows;
    };
    const Case cases[] = {
        {"a.bin picked",
         "1\n",
         {Row(test::kGoodCaption, "a.bin", test::kGoodStatus), Separator(), CountRow(Sfv(), 1, 1, 0, 0)}},
        {"the picker cancelled", "q\n", {Separator(), CountRow(Sfv(), 0, 0, 0, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteSet({Entry("a.bin", "alpha"), Entry("b.bin", "beta")});
        ASSERT_EQ(program_.Check(Sfv()).status, 1);
        const ConsoleResult picked = program_.Run("--tsv -TestFileS " + ShellQuote(NativeOf(Sfv())), c.typed);
        Lines rows = picked.out;
        rows.erase(rows.begin(),
                   rows.end() - static_cast<std::ptrdiff_t>(std::min(rows.size(), c.rows.size())));
        EXPECT_EQ(rows, c.rows) << picked.err;
        EXPECT_EQ(Store().size(), 1u) << "the record of the incomplete set is gone";

        const ConsoleResult full = program_.Check(Sfv(), Faults("open:/Movie/a.bin:1"));
        EXPECT_EQ(full.out, (Lines{Row(test::kGoodCaption, "a.bin", test::kGoodStatus),
                                   Row(test::kBadCaption, "b.bin", test::kBadStatus), Separator(),
                                   CountRow(Sfv(), 2, 1, 1, 0)}))
            << full.err;
        EXPECT_EQ(full.status, 1);
        Shell("rm -rf " + ShellQuote(NativeOf(program_.Folder() + "Progress")));
    }
}

}  // namespace
}  // namespace tarnel
