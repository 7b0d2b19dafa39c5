// Entry names as Windows finds their files through a classic path, on both builds: trailing blanks
// and dots dropped, "." and ".." resolved on the text inside the folder. The check judges the file
// found, and renames and marks it under its own name.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/sfv.h"
#include "verify/check_bench.h"

namespace tarnel {
namespace {

using test::CheckBench;
using test::FileRows;
using test::Names;

class EntryNamesTest : public ::testing::TestWithParam<bool> {};

// The set's folder: "set\" in the test folder, or one beyond 260 characters (the \\?\ form on
// Windows, which trims nothing itself).
std::string SetFolder(bool deep) {
    if (!deep) return "set\\";
    std::string folder;
    for (char letter = 'a'; letter < 'g'; ++letter) folder += std::string(48, letter) + "\\";
    return folder;
}

TEST_P(EntryNamesTest, FilesAreFoundActedOnAndSizedAsWindowsFindsThem) {
    CheckBench b;
    b.options.RenameBadRars1 = true;
    b.options.MakeDummyofBadRars1 = true;
    const std::string set = SetFolder(GetParam());
    const std::string folder = b.dir / set;
    b.dir.Write(set + "file1.mp3", "one");
    b.dir.Write(set + "bad.mp3", "bad");
    b.dir.Write(set + "here.bin", "here");
    b.dir.Write(set + "worse.bin", "worse");
    b.dir.Write(set + "there.bin", "there");
    b.dir.Write(set + "sub\\inner.bin", "inner");
    struct Entry {
        std::string line;
        std::string status;
        std::string size;
    };
    std::vector<Entry> entries = {
        {test::EntryLine("file1.mp3    ", "one"), kStatusGood, "3"},
        {"bad.mp3.. " + test::WrongChecksumOf("bad"), kStatusBad, "3"},
        {CheckBench::MissingEntry("gone.mp3   "), kStatusMissing, ""},
        {test::EntryLine("sub\\..\\here.bin", "here"), kStatusGood, "4"},
        {"sub/../worse.bin " + test::WrongChecksumOf("worse"), kStatusBad, "5"},
        {test::EntryLine("nosuch\\..\\there.bin", "there"), kStatusGood, "5"},
        {test::EntryLine("sub.\\inner.bin", "inner"), kStatusGood, "5"},
        {CheckBench::MissingEntry("sub\\..\\..\\here.bin"), kStatusMissing, ""},  // leaves the folder
    };
    Names after = {"bad.mp3_BAD_OR_INCOMPLETE",
                   "file1.mp3",
                   "gone.mp3_MISSING",
                   "here.bin",
                   "set.sfv",
                   "sub",
                   "there.bin",
                   "worse.bin_BAD_OR_INCOMPLETE"};
    uint64_t total = 3 + 3 + 4 + 5 + 5 + 5;
    if (NamesKeepTrailingBlanks()) {
        // Where a name may end in blanks, the file of the very name comes first.
        b.dir.Write(set + "both.mp3  ", "exact");
        b.dir.Write(set + "both.mp3", "trimmed");
        entries.push_back({test::EntryLine("both.mp3  ", "exact"), kStatusGood, "5"});
        after.insert(after.end(), {"both.mp3", "both.mp3  "});
        total += 5;
    }
    std::string sfv;
    for (const Entry& entry : entries) sfv += entry.line + "\r\n";
    b.dir.Write(set + "set.sfv", sfv);
    VerifySfvFile({EntryChoice::All, folder + "set.sfv"}, b.ctx);

    FileRows expected;
    for (const Entry& entry : entries) {
        const uint32_t colour = entry.status == kStatusGood  ? test::kGoodColour
                                : entry.status == kStatusBad ? test::kBadColour
                                                             : test::kMissingColour;
        expected.push_back({SfvEntryName(entry.line), folder, entry.status, entry.size, colour, ""});
    }
    expected.push_back(CheckBench::Separator());
    EXPECT_EQ(b.host.fileRows, expected);
    EXPECT_EQ(b.run.BytesTotal.load(), total);
    std::sort(after.begin(), after.end());
    EXPECT_EQ(test::FolderNames(folder), after);
    EXPECT_EQ(test::ReadAll(folder + "bad.mp3_BAD_OR_INCOMPLETE"), "bad");
    EXPECT_EQ(test::ReadAll(folder + "worse.bin_BAD_OR_INCOMPLETE"), "worse");
    EXPECT_EQ(test::FolderNames(folder + "sub\\"), Names{"inner.bin"});
}

INSTANTIATE_TEST_SUITE_P(Folders, EntryNamesTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Beyond260Characters" : "Classic");
                         });

}  // namespace
}  // namespace tarnel
