#include "verify/path_routines.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/file_system.h"
#include "test_support/temp_dir.h"
#include "verify/check_worker.h"

namespace tarnel {
namespace {

using test::TempDir;

TEST(ClassifyEntryTest, SkipFolderOrFile) {
    struct Case {
        bool valid;
        uint32_t attributes;
        const char* name;
        EntryKind kind;
    };
    // The reparse bit counts only together with the directory bit: it turns Folder into
    // LinkedFolder but leaves a file a File. kInvalidAttributes has both bits set, so it must be
    // ruled out before the bits are tested, or "sub" would come out as LinkedFolder.
    const Case cases[] = {
        {false, kAttrArchive, "a.sfv", EntryKind::Skip},
        {true, kAttrDirectory, "", EntryKind::Skip},
        {true, kAttrDirectory, ".", EntryKind::Skip},
        {true, kAttrDirectory, "..", EntryKind::Skip},
        {true, kAttrDirectory, "sub", EntryKind::Folder},
        {true, kAttrDirectory | kAttrHidden | kAttrSystem, ".hidden", EntryKind::Folder},
        {true, kAttrDirectory | kAttrReparsePoint, "junction", EntryKind::LinkedFolder},
        {true, kAttrArchive | kAttrReparsePoint, "file-link", EntryKind::File},
        {true, kInvalidAttributes, "sub", EntryKind::File},  // all bits set: no attributes
        {true, kAttrArchive, "a.sfv", EntryKind::File},
        {true, kAttrHidden | kAttrSystem, "...", EntryKind::File},
        {true, 0, "x", EntryKind::File},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.kind, ClassifyEntry(c.valid, c.attributes, c.name)) << c.name << " " << c.attributes;
    }
}

class PathRoutinesTest : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(PathRoutinesTest, FolderExistsOnlyForFolders) {
    dir.Write("file.txt", "x");
    dir.MakeFolder("sub");
    EXPECT_TRUE(FolderExists(dir.path()));
    EXPECT_TRUE(FolderExists(dir / "sub"));
    EXPECT_FALSE(FolderExists(dir / "file.txt"));
    EXPECT_FALSE(FolderExists(dir / "missing"));
    EXPECT_FALSE(FolderExists(""));
}

TEST_F(PathRoutinesTest, LongFileNameGivesTheStoredNameOrTheLastElement) {
    dir.Write("Stored Name.sfv", "");
    EXPECT_EQ("Stored Name.sfv", LongFileName(dir / "Stored Name.sfv"));
    EXPECT_EQ("gone.sfv", LongFileName(dir / "gone.sfv"));
    EXPECT_EQ("x.sfv", LongFileName("Z:x.sfv"));  // after the drive's colon
    EXPECT_EQ("plain", LongFileName("plain"));
    // Names that are devices on Windows, with an extension: the search finds the device, no file.
    for (const char* device : {"con.sfv", "NUL.sfv", "aux.txt.sfv", "com1.sfv"}) {
        EXPECT_EQ(device, LongFileName(dir / device));
    }
    // A short name comes back long where the platform has short names.
    const std::string shortName = Fs().ShortPathName(dir / "Stored Name.sfv");
    EXPECT_EQ("Stored Name.sfv", LongFileName(shortName));
}

TEST_F(PathRoutinesTest, ExpandLongPathReturnsInputWithoutTildeOrWhenNotAFolder) {
    // The tilde in the name takes this path past the no-tilde case, so only the folder check can
    // leave it unchanged.
    dir.Write("a~b.txt", "");
    struct Case {
        std::string path;
        std::string expected;
    };
    const Case cases[] = {
        {"", ""},
        {"C:\\DATA", "C:\\DATA"},            // no tilde: unchanged, no backslash added
        {"C:\\NO~1", "C:\\NO~1"},            // no such folder
        {dir / "NO~1\\", dir / "NO~1\\"},    // no such folder
        {dir / "a~b.txt", dir / "a~b.txt"},  // a file is not a folder
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, ExpandLongPath(c.path)) << c.path;
}

TEST_F(PathRoutinesTest, ExpandLongPathRebuildsAFolderPathElementByElement) {
    // The long name has a tilde of its own, so the rebuild is exercised even where no short names
    // exist.
    dir.MakeFolder("Long Folder Name~x\\Inner Folder");
    const std::string longForm = dir / "Long Folder Name~x\\Inner Folder\\";
    EXPECT_EQ(longForm, ExpandLongPath(dir / "Long Folder Name~x\\Inner Folder"));
    // An input that already ends in a backslash must not gain a second one.
    EXPECT_EQ(longForm, ExpandLongPath(longForm));
    // With the platform's short names (Win32) the long form comes back.
    const std::string shortForm = Fs().ShortPathName(dir / "Long Folder Name~x\\Inner Folder");
    EXPECT_EQ(longForm, ExpandLongPath(shortForm + "\\"));
}

TEST_F(PathRoutinesTest, FileJobPutsPrefixLongFolderAndListedName) {
    dir.Write("Long Folder~1\\Set Name.sfv", "");
    const std::string path = dir / "Long Folder~1\\Set Name.sfv";
    const EntryChoice all = EntryChoice::All;
    EXPECT_EQ((CheckJob{all, path}), FileJob(path, all));
    EXPECT_EQ((CheckJob{EntryChoice::Picked, path}), FileJob(Fs().ShortPathName(path), EntryChoice::Picked));
    EXPECT_EQ((CheckJob{all, dir / "missing.sfv"}), FileJob(dir / "missing.sfv", all));
    EXPECT_EQ((CheckJob{all, "Q:x.sfv"}), FileJob("Q:x.sfv", all));
    EXPECT_EQ((CheckJob{all, "x.sfv"}), FileJob("x.sfv", all));
}

}  // namespace
}  // namespace tarnel
