// The report of files no list names: rows of their own after the entries' rows, never counted,
// leaving out the lists, markers, renamed files, records and the program's temporary files.
#include "verify/unlisted_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/digest.h"
#include "verify/check_bench.h"

namespace tarnel {
namespace {

using test::CheckBench;
using test::FileRows;
using test::kBadColour;
using test::kGoodColour;
using test::kMissingColour;

class UnlistedTest : public ::testing::Test, public CheckBench {
protected:
    void SetUp() override {
        ctx.runOptions.programFolder = dir / "prog\\";
        dir.Write("prog\\Progress\\record.txt", "a record");
        dir.Write("prog\\Progress\\record.txt.new", "its temporary file");
        dir.Write("stray.bin", "12345");
        dir.Write("sub\\part.r00", "1");
        dir.Write("sub\\deep\\left.bin", "12");
        dir.Write("sub\\own.md5", HexDigestOf(DigestKind::Md5, "x") + "  x\n" + HexDigestOf(DigestKind::Md5, "y") +
                                      "  ./deep/y\n");
        dir.Write("sub\\x", "x");
        dir.Write("sub\\deep\\y", "y");
        dir.Write("other.sfv", "; names a file of a subfolder\r\nsub\\named.bin 00000000\r\n");
        dir.Write("sub\\named.bin", "");
        dir.Write("old_MISSING", "");
        dir.Write("bad.bin_BAD_OR_INCOMPLETE", "was bad");
        dir.Write("~tarnel-sfv-2", "a creation run's temporary file");
        dir.Write("sub\\B.bin", "b");  // listed with '/' between the folders
        WriteSfv({GoodEntry("a.bin", "a"), "sub/B.bin " + test::ChecksumOf("b"), MissingEntry("gone.bin")});
    }
};

TEST_F(UnlistedTest, FilesNoListNamesGetRowsOfTheirOwnAfterTheEntries) {
    ctx.runOptions.reportUnlisted = true;
    Check();
    const std::string unlisted = kStatusUnlisted;
    ASSERT_EQ(host.fileRows.size(), 7u);
    EXPECT_EQ(FileRows(host.fileRows.begin(), host.fileRows.begin() + 3),
              (FileRows{Row("a.bin", kStatusGood, "1", kGoodColour), Row("sub/B.bin", kStatusGood, "1", kGoodColour),
                        Row("gone.bin", kStatusMissing, "", kMissingColour)}));
    // The walk's order is the listing's: compared in name order.
    FileRows rows(host.fileRows.begin() + 3, host.fileRows.end() - 1);
    std::sort(rows.begin(), rows.end(), [](const FileRow& a, const FileRow& b) { return a.name < b.name; });
    EXPECT_EQ(rows, (FileRows{Row("stray.bin", unlisted, "5", kMissingColour),
                              Row("sub\\deep\\left.bin", unlisted, "2", kMissingColour),
                              Row("sub\\part.r00", unlisted, "1", kMissingColour)}));
    EXPECT_EQ(host.fileRows.back(), Separator());
    EXPECT_EQ(host.sfvRows, test::SfvRows{Counts(3, 2, 0, 1)});
}

// In one run (one context) a file is named once: a list of a subfolder checked later names only
// the files of its tree not named before. Its tree holds no list naming "named.bin" and "B.bin"
// (their lists lie above it), so those are its own finds.
TEST_F(UnlistedTest, EachFileIsNamedOnceInARun) {
    ctx.runOptions.reportUnlisted = true;
    Check();
    const std::vector<std::string> first = host.Statuses();
    EXPECT_EQ(std::count(first.begin(), first.end(), kStatusUnlisted), 3);
    const auto unlistedNames = [this] {
        std::vector<std::string> names;
        for (const FileRow& row : host.fileRows) {
            if (row.status == kStatusUnlisted) names.push_back(row.name);
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    host.fileRows.clear();
    VerifySfvFile({EntryChoice::All, (dir / "sub\\own.md5")}, ctx);
    EXPECT_EQ(unlistedNames(), (std::vector<std::string>{"B.bin", "named.bin"}));
    VerifyContext nextRun(run, host, options, ctx.runOptions);
    host.fileRows.clear();
    VerifySfvFile({EntryChoice::All, (dir / "sub\\own.md5")}, nextRun);
    EXPECT_EQ(unlistedNames(), (std::vector<std::string>{"B.bin", "deep\\left.bin", "named.bin", "part.r00"}));
}

TEST_F(UnlistedTest, OffByDefaultAndNotAfterAStop) {
    Check();
    EXPECT_EQ(host.Statuses(), (std::vector<std::string>{kStatusGood, kStatusGood, kStatusMissing, ""}));
    host.fileRows.clear();
    ctx.runOptions.reportUnlisted = true;
    host.onFileRow = [this](const FileRow&) { run.StopFlag = true; };
    Check();
    for (const FileRow& row : host.fileRows) EXPECT_NE(row.status, kStatusUnlisted) << row.name;
}

TEST(UnlistedNameTest, ListsMarkersAndTemporaryFilesAreNeverReported) {
    for (const char* name : {"set.sfv", "x.SFV", "y.md5", "SHA256SUMS", "z.sha512", "a_MISSING", "b.rar_BAD_OR_INCOMPLETE",
                             "~tarnel-sfv", "~tarnel-sfv-3"}) {
        EXPECT_TRUE(IsProgramOrListFile(name)) << name;
    }
    for (const char* name : {"a.bin", "MISSING", "tarnel-sfv", "x.sfv.bak", "notes.txt"})
        EXPECT_FALSE(IsProgramOrListFile(name)) << name;
}

}  // namespace
}  // namespace tarnel
