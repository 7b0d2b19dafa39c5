// Held folders against real files: every call reaches the folder that was opened, even once its
// path leads elsewhere, never follows a link it was not told to, and acts only on the file it
// was asked about. The same cases run natively and, in the Win32 build, under Wine.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "test_support/temp_dir.h"

namespace tarnel {
namespace {

using test::TempDir;

class HeldFolderTest : public ::testing::Test {
protected:
    std::unique_ptr<HeldFolder> Hold(const std::string& path) {
        IoError error;
        std::unique_ptr<HeldFolder> folder = fs.HoldFolder(path, &error);
        EXPECT_NE(folder, nullptr) << path << ": " << error.text;
        return folder;
    }
    std::unique_ptr<HeldFolder> HoldSub(HeldFolder& parent, const std::string& name) {
        IoError error;
        std::unique_ptr<HeldFolder> folder = parent.Subfolder(name, false, &error);
        EXPECT_NE(folder, nullptr) << name << ": " << error.text;
        return folder;
    }
    bool MakeMarker(HeldFolder& folder, const std::string& name) {
        IoError error;
        std::unique_ptr<OpenFile> file = folder.Open(name, Access::Write, Share::None, Disposition::CreateNew, &error);
        return file && file->Close(&error);
    }

    FileSystem& fs = PlatformFileSystem();
    TempDir dir;
};

TEST_F(HeldFolderTest, SubfoldersAreEnteredButLinksOnlyWhenAsked) {
    dir.Write("set\\sub\\a.bin", "a");
    dir.Write("outside\\a.bin", "secret");
    dir.Write("set\\file.bin", "f");
    const bool links = test::MakeSymbolicLink(dir / "set\\linked", dir / "outside");
    std::unique_ptr<HeldFolder> set = Hold(dir / "set");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->Path(), dir / "set\\");
    EXPECT_EQ(fs.Identify(dir / "set\\"), set->Identity());

    std::unique_ptr<HeldFolder> sub = HoldSub(*set, "sub");
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->Path(), dir / "set\\sub\\");
    EXPECT_EQ(sub->Find("a.bin")->size, 1u);
    EXPECT_EQ(sub->IdentifyEntry("a.bin"), fs.Identify(dir / "set\\sub\\a.bin"));

    struct Refused {
        const char* name;
        bool throughLink;
    };
    std::vector<Refused> refused = {{"file.bin", false}, {"none", false}, {"..", false}, {".", false},
                                    {"", false},         {"sub\\..", false}};
    if (links) refused.push_back({"linked", false});
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        IoError error;
        EXPECT_EQ(set->Subfolder(r.name, r.throughLink, &error), nullptr);
        EXPECT_FALSE(error.text.empty());
    }
    if (links) {
        IoError error;
        std::unique_ptr<HeldFolder> through = set->Subfolder("linked", true, &error);
        ASSERT_NE(through, nullptr) << error.text;
        EXPECT_EQ(through->Identity(), fs.Identify(dir / "outside\\"));
    }
}

// The folder is renamed away and a link to another folder put in its place while it is held:
// markers, renames and deletions still land in the folder that was opened (or, where the system
// keeps a held folder from being renamed, the swap fails); the other folder never changes.
TEST_F(HeldFolderTest, CallsReachTheHeldFolderAfterItsPathWasSwappedForALink) {
    dir.Write("set\\sub\\bad.bin", "bad");
    dir.Write("set\\sub\\old_MISSING", "");
    dir.Write("outside\\bad.bin", "precious");
    dir.Write("outside\\old_MISSING", "keep");
    std::unique_ptr<HeldFolder> set = Hold(dir / "set");
    ASSERT_NE(set, nullptr);
    std::unique_ptr<HeldFolder> sub = HoldSub(*set, "sub");
    ASSERT_NE(sub, nullptr);
    const std::optional<FileIdentity> bad = sub->IdentifyEntry("bad.bin");

    IoError error;
    const bool swapped = fs.RenameFile(dir / "set\\sub", dir / "set\\moved", &error) &&
                         test::MakeSymbolicLink(dir / "set\\sub", dir / "outside");
    const std::string real = swapped ? dir / "set\\moved\\" : dir / "set\\sub\\";

    EXPECT_TRUE(sub->Rename("bad.bin", "bad.bin_BAD_OR_INCOMPLETE", bad, &error)) << error.text;
    EXPECT_TRUE(MakeMarker(*sub, "bad.bin"));
    EXPECT_TRUE(MakeMarker(*sub, "gone_MISSING"));
    EXPECT_TRUE(sub->Delete("old_MISSING", std::nullopt, &error)) << error.text;
    std::vector<DirEntry> listing;
    ASSERT_TRUE(sub->List(&listing, &error));
    EXPECT_EQ(listing.size(), 5u);  // ".", "..", the renamed file and two markers

    EXPECT_EQ(test::ReadAll(real + "bad.bin_BAD_OR_INCOMPLETE"), "bad");
    EXPECT_EQ(test::ReadAll(real + "bad.bin"), "");
    EXPECT_TRUE(test::Exists(real + "gone_MISSING"));
    EXPECT_FALSE(test::Exists(real + "old_MISSING"));
    EXPECT_EQ(test::ReadAll(dir / "outside\\bad.bin"), "precious");
    EXPECT_EQ(test::ReadAll(dir / "outside\\old_MISSING"), "keep");
    EXPECT_FALSE(test::Exists(dir / "outside\\bad.bin_BAD_OR_INCOMPLETE"));
    EXPECT_FALSE(test::Exists(dir / "outside\\gone_MISSING"));
}

// A rename or deletion asked for one file leaves another that took its name alone, a rename
// never replaces, and a file made new is never made through a link planted under its name.
TEST_F(HeldFolderTest, ActsOnlyOnTheFileAskedAbout) {
    dir.Write("set\\a.bin", "first");
    dir.Write("set\\taken", "taken");
    dir.Write("outside.txt", "precious");
    std::unique_ptr<HeldFolder> set = Hold(dir / "set");
    ASSERT_NE(set, nullptr);
    const std::optional<FileIdentity> first = set->IdentifyEntry("a.bin");
    ASSERT_TRUE(first);
    IoError error;
    ASSERT_TRUE(fs.RenameFile(dir / "set\\a.bin", dir / "first.bin", &error));  // kept, so its identity stays its own
    dir.Write("set\\a.bin", "second");

    EXPECT_FALSE(set->Rename("a.bin", "a.bin_BAD", first, &error));
    EXPECT_EQ(error.code, kErrorReplacedMeanwhile);
    EXPECT_FALSE(set->Delete("a.bin", first, &error));
    EXPECT_EQ(error.code, kErrorReplacedMeanwhile);
    EXPECT_EQ(test::ReadAll(dir / "set\\a.bin"), "second");
    EXPECT_FALSE(test::Exists(dir / "set\\a.bin_BAD"));

    EXPECT_FALSE(set->Rename("a.bin", "taken", std::nullopt, &error));
    EXPECT_EQ(test::ReadAll(dir / "set\\taken"), "taken");
    EXPECT_TRUE(set->Replace("a.bin", "taken", &error)) << error.text;
    EXPECT_EQ(test::ReadAll(dir / "set\\taken"), "second");

    if (test::MakeSymbolicLink(dir / "set\\planted", dir / "outside.txt")) {
        EXPECT_EQ(set->Open("planted", Access::Write, Share::None, Disposition::CreateNew, &error), nullptr);
        EXPECT_EQ(set->Open("planted", Access::Write, Share::None, Disposition::CreateAlways, &error), nullptr);
        EXPECT_EQ(test::ReadAll(dir / "outside.txt"), "precious");
    }
    dir.MakeFolder("set\\folder_MISSING");  // a folder under a marker's name is never deleted
    EXPECT_FALSE(set->Delete("folder_MISSING", std::nullopt, &error));
    EXPECT_TRUE(PathIsFolder(dir / "set\\folder_MISSING"));
    for (const char* name : {"..\\outside.txt", "../outside.txt", "", ".."}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(set->Open(name, Access::Read, Share::ReadWrite, Disposition::OpenExisting, &error), nullptr);
        EXPECT_FALSE(set->Delete(name, std::nullopt, &error));
        EXPECT_FALSE(set->Find(name));
    }
    EXPECT_EQ(test::ReadAll(dir / "outside.txt"), "precious");
}

}  // namespace
}  // namespace tarnel

namespace tarnel {
namespace {

// A folder whose path is longer than the classic 260 characters (and, on POSIX, longer than
// PATH_MAX) is held, listed and acted in like any other.
#ifdef _WIN32
constexpr int kDeepLevels = 6;
#else
constexpr int kDeepLevels = 24;
#endif

TEST_F(HeldFolderTest, FoldersAtAnyDepthAreHeld) {
    std::string deep;
    for (int level = 0; level < kDeepLevels; ++level) deep += std::string(200, static_cast<char>('a' + level % 26)) + "\\";
    dir.Write(deep + "bad.bin", "bad");
    std::unique_ptr<HeldFolder> folder = Hold(dir / deep);
    ASSERT_NE(folder, nullptr);
    IoError error;
    EXPECT_TRUE(folder->Rename("bad.bin", "bad.bin_BAD", folder->IdentifyEntry("bad.bin"), &error)) << error.text;
    EXPECT_TRUE(MakeMarker(*folder, "gone_MISSING"));
    std::vector<DirEntry> listing;
    ASSERT_TRUE(folder->List(&listing, &error)) << error.text;
    EXPECT_EQ(listing.size(), 4u);
    EXPECT_EQ(test::ReadAll(dir / deep + "bad.bin_BAD"), "bad");
    EXPECT_TRUE(fs.FindEntry(dir / deep + "gone_MISSING"));
}

// The kinds listing names every entry the full one names, with the same folder, link, device and
// hidden bits: links of every sort, and a folder whose listing takes several reads.
TEST_F(HeldFolderTest, KindsListingTypesEntriesAsTheFullListingDoes) {
    dir.Write("set\\file.bin", "f");
    dir.Write("set\\.hidden", "h");
    dir.Write("set\\sub\\a.bin", "a");
    dir.Write("outside\\a.bin", "a");
    for (int i = 0; i < 1500; ++i) dir.Write("set\\many\\a-rather-long-file-name-" + std::to_string(i) + ".bin", "");
    test::MakeSymbolicLink(dir / "set\\to-folder", dir / "outside");
    test::MakeSymbolicLink(dir / "set\\to-file", dir / "outside\\a.bin");
    test::MakeSymbolicLink(dir / "set\\dangling", dir / "none");
    constexpr uint32_t kKindBits = kAttrDirectory | kAttrReparsePoint | kAttrDevice | kAttrHidden;
    for (const char* folder : {"set", "set\\many"}) {
        SCOPED_TRACE(folder);
        std::unique_ptr<HeldFolder> held = Hold(dir / folder);
        ASSERT_NE(held, nullptr);
        std::vector<DirEntry> full, kinds;
        IoError error;
        ASSERT_TRUE(held->List(&full, &error)) << error.text;
        ASSERT_TRUE(held->ListKinds(&kinds, &error)) << error.text;
        std::map<std::string, uint32_t> fullBits, kindBits;
        for (const DirEntry& entry : full) fullBits[entry.name] = entry.attributes & kKindBits;
        for (const DirEntry& entry : kinds) kindBits[entry.name] = entry.attributes & kKindBits;
        EXPECT_EQ(kindBits, fullBits);
        EXPECT_GE(full.size(), 5u);
    }
}

}  // namespace
}  // namespace tarnel
