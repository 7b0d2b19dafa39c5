// Checks of a set while a second party keeps swapping its subfolder for a link to a folder
// outside it, for a bounded number of checks: renames and markers never reach the outside
// folder, while the entries of the real subfolder end renamed and marked as a check without the
// swapping leaves them, or, for an entry whose file could not be opened while its folder was away
// (a bad file that is not renamed, but marked), left in place beside its empty bad marker.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "test_support/folder_swapper.h"
#include "verify/check_bench.h"
#include "verify/marker_files.h"

namespace tarnel {
namespace {

using test::CheckBench;
using test::FolderNames;
using test::Names;
using test::TempDir;

constexpr int kEntries = 40;
// Enough checks for the swaps to meet every step of a check many times over.
constexpr int kChecks = 400;

std::string EntryName(int i) { return (i < 10 ? "v0" : "v") + std::to_string(i) + ".bin"; }

// Every file of a folder by name, with the checksum of its bytes (short to show when it fails).
std::map<std::string, std::string> Contents(const std::string& folder) {
    std::map<std::string, std::string> contents;
    for (const std::string& name : FolderNames(folder))
        contents[name] = test::ChecksumOf(test::ReadAll(folder + name));
    return contents;
}

TEST(SwapRaceTest, ASubfolderSwappedForALinkDuringChecksLeavesEverythingOutsideAsItWas) {
    CheckBench b;
    TempDir outside;
    std::vector<std::string> lines;
    std::vector<std::string> bytesOf;
    for (int i = 0; i < kEntries; ++i) {
        bytesOf.push_back(test::RandomBytes(64 + i, 1000 + i));
        lines.push_back(b.BadEntry("sub\\" + EntryName(i), bytesOf.back()));
        outside.Write(EntryName(i), test::RandomBytes(64 + i, 2000 + i));
    }
    b.WriteSfv(lines);
    b.options.RenameBadRars1 = true;
    b.options.MakeDummyofBadRars1 = true;
    const std::map<std::string, std::string> outsideBefore = Contents(outside.path());
    std::string outsideFolder = outside.path();
    outsideFolder.pop_back();
    if (!test::MakeSymbolicLink(outside / "probe", outsideFolder)) GTEST_SKIP() << "no symbolic links here";
    ASSERT_TRUE(Fs().DeleteFile(outside / "probe", nullptr));

    test::FolderSwapper swapper(b.dir / "sub", outsideFolder);
    for (int check = 0; check < kChecks; ++check) {
        b.host = test::RecordingHost();
        b.Check();
    }
    const long swaps = swapper.Stop();
    EXPECT_GT(swaps, kChecks / 20) << "the folder was hardly swapped: the race was not run";
    EXPECT_EQ(Contents(outside.path()), outsideBefore) << "a file outside the set was changed";

    // Two checks without the swapping: the one renames what is left, the other marks it missing.
    for (int check = 0; check < 2; ++check) {
        b.host = test::RecordingHost();
        b.Check();
    }
    std::map<std::string, std::string> inside = Contents(b.dir / "sub\\");
    int renamed = 0;
    for (int i = 0; i < kEntries; ++i) {
        SCOPED_TRACE(EntryName(i));
        const std::string name = EntryName(i);
        const std::string bytes = test::ChecksumOf(bytesOf[i]);
        const std::string empty = test::ChecksumOf("");
        const std::map<std::string, std::string> asRenamed = {{name + kBadSuffix, bytes},
                                                              {name + kMissingSuffix, empty}};
        const std::map<std::string, std::string> asMarked = {{name, bytes}, {name + kBadSuffix, empty}};
        std::map<std::string, std::string> own;
        for (const std::string& file : {name, name + kBadSuffix, name + kMissingSuffix}) {
            if (inside.count(file)) own[file] = inside[file];
            inside.erase(file);
        }
        EXPECT_TRUE(own == asRenamed || own == asMarked)
            << "neither renamed and marked missing, nor marked bad";
        renamed += own == asRenamed ? 1 : 0;
    }
    EXPECT_TRUE(inside.empty()) << "the subfolder holds files no check should have made";
    EXPECT_GT(renamed, 0) << "no entry of the real subfolder was renamed";
    EXPECT_EQ(Contents(outside.path()), outsideBefore);
}

}  // namespace
}  // namespace tarnel
