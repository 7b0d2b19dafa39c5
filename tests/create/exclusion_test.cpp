// Which files go into an SFV file: the type tokens, the substring test against the exclusion
// list, and the collection of one real folder.
#include "create/exclusion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "test_support/temp_dir.h"

namespace tarnel {
namespace {

using test::TempDir;

// The extension runs from the last dot of the file name and keeps its case; only the token is
// upper-cased. So archive.part1.rar gives .rar and #?.RAR, and a name without a dot gives the bare
// mark #?.
TEST(TypeTokenTest, IsTheMarkAndTheUpperCasedExtension) {
    struct Case {
        const char* name;
        const char* extension;
        const char* token;
    };
    const Case cases[] = {
        {"movie.avi", ".avi", "#?.AVI"},
        {"archive.part1.rar", ".rar", "#?.RAR"},
        {"Cover.JPG", ".JPG", "#?.JPG"},
        {"README", "", "#?"},
        {"name.", ".", "#?."},
        {".hidden", ".hidden", "#?.HIDDEN"},
        {"dir.d\\file", "", "#?"},  // the dot belongs to a folder
        {"C:name", "", "#?"},
        {"x.tar.Gz", ".Gz", "#?.GZ"},
        {"文件.Txt", ".Txt", "#?.TXT"},  // only the ASCII letters change
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileExtension(c.name), c.extension);
        EXPECT_EQ(TypeToken(c.name), c.token);
    }
}

// The SFV token is appended with no separator, even to an empty setting, so the list is never
// empty. Separators in the setting are kept as they are, and letters outside ASCII keep their
// case.
TEST(ExcludeListTest, IsTheUpperCasedSettingAndTheSfvToken) {
    EXPECT_EQ(BuildExcludeList(kDefaultExcludeTypes), "#?.DIZ#?.NFO#?.JPG#?.TXT#?.SFV");
    EXPECT_EQ(BuildExcludeList(""), "#?.SFV");
    EXPECT_EQ(BuildExcludeList("#?.nfo, #?.diz"), "#?.NFO, #?.DIZ#?.SFV");
    EXPECT_EQ(BuildExcludeList("#?.ä"), "#?.ä#?.SFV");
}

// A file is excluded when its whole token occurs anywhere in the list, so a shorter extension
// matches a longer one but not the reverse: photo.jpeg gives #?.JPEG, which #?.JPG does not
// contain. The setting *.txt becomes *.TXT#?.SFV, where #?.TXT does not occur, so a.txt stays.
TEST(IsExcludedTypeTest, SubstringTestAgainstTheList) {
    struct Case {
        const char* excludeTypes;
        const char* name;
        bool excluded;
    };
    const Case cases[] = {
        {kDefaultExcludeTypes, "movie.avi", false},
        {kDefaultExcludeTypes, "readme.txt", true},
        {kDefaultExcludeTypes, "Cover.JPG", true},
        {kDefaultExcludeTypes, "photo.jpeg", false},
        {kDefaultExcludeTypes, "notes.tx", true},  // #?.TX inside #?.TXT
        {kDefaultExcludeTypes, "data.s", true},    // #?.S inside #?.SFV
        {kDefaultExcludeTypes, "README", true},    // #? is everywhere
        {kDefaultExcludeTypes, "archive.part1.rar", false},
        {kDefaultExcludeTypes, "check.sfv", true},
        {kDefaultExcludeTypes, "CHECK.SFV", true},
        {"#?.nfo, #?.diz", "a.NFO", true},  // separators do no harm
        {"#?.nfo, #?.diz", "a.diz", true},
        {"#?.nfo, #?.diz", "a.txt", false},
        {"*.txt", "a.txt", false},  // another form has no effect
        {"", "a.txt", false},
        {"", "a.sf", true},
        {"", "README", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.excludeTypes) + " / " + c.name);
        EXPECT_EQ(IsExcludedType(c.name, BuildExcludeList(c.excludeTypes)), c.excluded);
    }
}

class CollectFolderFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // CHECK2.SFV differs from check.sfv by more than case, so both files exist even where
        // names ignore case.
        for (const char* name :
             {"movie.avi", "readme.txt", "Cover.JPG", "photo.jpeg", "notes.tx", "data.s", "README",
              "archive.part1.rar", "check.sfv", "CHECK2.SFV", "x.sf", ".hidden"}) {
            dir.Write(name, name);
        }
        // The folder has an extension that is not excluded, so only its being a folder can keep it
        // out. The file inside it would show up if the collection went into subfolders.
        dir.MakeFolder("sub.rar");
        dir.Write("sub.rar\\inner.rar", "inner");
    }

    std::vector<std::string> Collect(bool pickByHand, const char* excludeTypes) {
        std::vector<std::string> names =
            CollectFolderFiles(dir.path(), pickByHand, BuildExcludeList(excludeTypes));
        // Sorted by bytes so that the expected lists don't depend on the listing order: the dot
        // comes first, then capitals, then small letters.
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir dir;
};

TEST_F(CollectFolderFilesTest, LeavesOutExcludedTypesSfvFilesAndFolders) {
    EXPECT_EQ(Collect(false, kDefaultExcludeTypes),
              (std::vector<std::string>{".hidden", "archive.part1.rar", "movie.avi", "photo.jpeg"}));
}

// The list is just #?.SFV here, which still contains #?.S, #?.SF and #?, so data.s, x.sf and
// README drop out along with the two SFV files.
TEST_F(CollectFolderFilesTest, EmptySettingStillLeavesOutSfvTypesAndNamesWithoutExtension) {
    EXPECT_EQ(Collect(false, ""),
              (std::vector<std::string>{".hidden", "Cover.JPG", "archive.part1.rar", "movie.avi", "notes.tx",
                                        "photo.jpeg", "readme.txt"}));
}

TEST_F(CollectFolderFilesTest, PickingByHandOffersEverythingButSfvFiles) {
    EXPECT_EQ(Collect(true, kDefaultExcludeTypes),
              (std::vector<std::string>{".hidden", "Cover.JPG", "README", "archive.part1.rar", "data.s",
                                        "movie.avi", "notes.tx", "photo.jpeg", "readme.txt", "x.sf"}));
}

// Calls CollectFolderFiles directly because Collect sorts its result. The expected names are
// filtered from a listing of the same unchanged folder, so no particular order is assumed.
TEST_F(CollectFolderFilesTest, KeepsTheListingOrder) {
    std::vector<DirEntry> entries;
    ASSERT_TRUE(Fs().ListFolder(dir.path(), &entries));
    std::vector<std::string> expected;
    for (const DirEntry& entry : entries) {
        if (entry.name == "movie.avi" || entry.name == "photo.jpeg" || entry.name == "archive.part1.rar" ||
            entry.name == ".hidden") {
            expected.push_back(entry.name);
        }
    }
    EXPECT_EQ(CollectFolderFiles(dir.path(), false, BuildExcludeList(kDefaultExcludeTypes)), expected);
}

// One path does not exist and the other names a file. Picking by hand with an empty list rules out
// exclusion as the reason for the empty result, so callers can't tell a failed listing from a
// folder with nothing to offer.
TEST_F(CollectFolderFilesTest, AFolderThatCannotBeListedGivesNothing) {
    EXPECT_TRUE(CollectFolderFiles(dir / "none\\", true, "").empty());
    EXPECT_TRUE(CollectFolderFiles(dir / "movie.avi\\", true, "").empty());
}

}  // namespace
}  // namespace tarnel
