// The settings a creation run reads: defaults, every key, and when the included text is used.
#include "settings/create_settings_file.h"

#include <gtest/gtest.h>

#include <string>

#include "settings/settings.h"
#include "test_support/temp_dir.h"

namespace tarnel {
namespace {

using test::TempDir;

// A missing file is no error: the error text stays empty and each field gets its default.
TEST(LoadCreateSettingsTest, MissingFileGivesTheDefaults) {
    TempDir dir;
    std::string error;
    const CreateSettings settings = LoadCreateSettings(dir / "Dovel.dat", &error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(settings.pickerBounds.left, -1);
    EXPECT_EQ(settings.pickerBounds.top, -1);
    EXPECT_EQ(settings.pickerBounds.width, -1);
    EXPECT_EQ(settings.pickerBounds.height, -1);
    EXPECT_EQ(settings.defaultFileName, "");
    EXPECT_EQ(settings.includeFile, "");
    EXPECT_EQ(settings.excludeTypes, "#?.DIZ#?.NFO#?.JPG#?.TXT");
    // The list is the text of excludeTypes with "#?.SFV" added at its end, without a separator.
    EXPECT_EQ(settings.excludeList, "#?.DIZ#?.NFO#?.JPG#?.TXT#?.SFV");
    EXPECT_FALSE(settings.includeFileInfo);
    EXPECT_FALSE(settings.includeNfo);
    EXPECT_FALSE(settings.listFilesCreated);
    EXPECT_FALSE(test::Exists(dir / "Dovel.dat")) << "reading never creates the file";
}

TEST(LoadCreateSettingsTest, ReadsEveryKey) {
    TempDir dir;
    // The file must exist before the load, because includeNfo stays true only when IncludeFile
    // names a real file.
    dir.Write("notes.nfo", "n");
    // The values are written in varied forms on purpose: a section name in small letters, a
    // hexadecimal number, blanks around a name, a quoted path and a flag of 2.
    dir.Write("Dovel.dat",
              "[windowsizes]\r\nChkBoxPosX=10\r\nChkBoxPosY=$14\r\nChkBoxSizeX=300\r\nChkBoxSizeY=-2\r\n"
              "[Create]\r\nDefaultFileName= check \r\nIncludeFile=\"" +
                  dir / "notes.nfo" +
                  "\"\r\nExcludeTypes=#?.nfo, #?.diz\r\nIncludeFileInfo=2\r\nIncludeNFO=1\r\n"
                  "ListFilesCreated=1\r\n");
    const CreateSettings settings = LoadCreateSettings(dir / "Dovel.dat");
    EXPECT_EQ(settings.pickerBounds.left, 10);
    // "$14" is hexadecimal: 1 * 16 + 4 = 20.
    EXPECT_EQ(settings.pickerBounds.top, 20);
    EXPECT_EQ(settings.pickerBounds.width, 300);
    // A negative size is passed on as read, so the code that uses the bounds has to cope with it.
    EXPECT_EQ(settings.pickerBounds.height, -2);
    EXPECT_EQ(settings.defaultFileName, "check");
    EXPECT_EQ(settings.includeFile, dir / "notes.nfo");
    EXPECT_EQ(settings.excludeTypes, "#?.nfo, #?.diz");
    // Only the list is put in capitals; excludeTypes above keeps the spelling of the file, and the
    // comma and blank stay in both.
    EXPECT_EQ(settings.excludeList, "#?.NFO, #?.DIZ#?.SFV");
    // A flag is true for a nonzero integer, so 2 counts like 1.
    EXPECT_TRUE(settings.includeFileInfo);
    EXPECT_TRUE(settings.includeNfo);
    EXPECT_TRUE(settings.listFilesCreated);
}

// "DefaultFileName" names the SFV file inside each folder it lists: a value with a separator, a
// drive or ".." would put it elsewhere, so it is refused with a settings error and every SFV file
// is named after its files.
TEST(LoadCreateSettingsTest, ADefaultFileNameThatLeavesTheFolderIsRefused) {
    TempDir dir;
    // "..sfv" is kept because it only begins with two dots, while ".." as a whole element is
    // refused. "C:x.sfv" has no separator but is refused for its drive.
    const struct {
        const char* value;
        bool kept;
    } cases[] = {
        {"check", true},       {"my list.sfv", true},    {"..sfv", true},    {"..\\up.sfv", false},
        {"sub\\x.sfv", false}, {"../x.sfv", false},      {"C:x.sfv", false}, {"Z:\\etc\\x.sfv", false},
        {"..", false},         {"\\\\server\\x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        dir.Write("Dovel.dat",
                  std::string("[Create]\r\nDefaultFileName=") + c.value + "\r\nIncludeFileInfo=1\r\n");
        std::string error;
        const CreateSettings settings = LoadCreateSettings(dir / "Dovel.dat", &error);
        EXPECT_EQ(settings.defaultFileName, c.kept ? c.value : "");
        // A kept name must leave the error empty, so that a warning appears only for a refused
        // one.
        EXPECT_EQ(error, c.kept ? "" : DefaultFileNameRefusal(c.value));
        EXPECT_TRUE(settings.includeFileInfo) << "the other keys still load";
    }
}

// The flag holds only when three things are true: IncludeNFO is a nonzero integer, IncludeFile is
// not empty, and it names an existing file rather than a folder. "yes" is no integer, so it falls
// back to the default, false.
TEST(LoadCreateSettingsTest, IncludedTextIsUsedOnlyWhenItNamesAnExistingFile) {
    TempDir dir;
    dir.Write("notes.nfo", "n");
    dir.MakeFolder("folder.nfo");
    struct Case {
        const char* includeNfo;
        std::string includeFile;
        bool effective;
    };
    const Case cases[] = {
        {"1", dir / "notes.nfo", true}, {"0", dir / "notes.nfo", false},  {"1", "", false},
        {"1", dir / "gone.nfo", false}, {"1", dir / "folder.nfo", false}, {"yes", dir / "notes.nfo", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.includeNfo) + " " + c.includeFile);
        dir.Write("Dovel.dat", std::string("[Create]\r\nIncludeNFO=") + c.includeNfo +
                                   "\r\nIncludeFile=" + c.includeFile + "\r\n");
        const CreateSettings settings = LoadCreateSettings(dir / "Dovel.dat");
        EXPECT_EQ(settings.includeNfo, c.effective);
        // The path is returned as written even when it is not used; only the flag is switched off.
        EXPECT_EQ(settings.includeFile, c.includeFile);
    }
}

// A key that is present but empty is not the same as a missing key: the default types do not come
// back, and only the SFV token is left.
TEST(LoadCreateSettingsTest, EmptyExclusionSettingLeavesOnlyTheSfvToken) {
    TempDir dir;
    dir.Write("Dovel.dat", "[Create]\r\nExcludeTypes=\r\n");
    EXPECT_EQ(LoadCreateSettings(dir / "Dovel.dat").excludeList, "#?.SFV");
}

}  // namespace
}  // namespace tarnel
