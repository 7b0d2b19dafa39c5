#include "settings/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text.h"
#include "settings/ini_file.h"
#include "test_support/temp_dir.h"
#include "verify/check_session.h"
#include "verify/recording_host.h"
#include "verify/sync_call.h"

namespace tarnel {
namespace {

using test::ReadAll;
using test::TempDir;

// What saving the defaults writes into a new file: every key in table order, without the two
// read-only keys and without "TopColumn4" (the size column is hidden by default).
const char* const kDefaultFile =
    "[System]\r\n"
    "RenameRAR=0\r\n"
    "MakeDummyRAR=0\r\n"
    "UseSound=0\r\n"
    "TestSubFolders=1\r\n"
    "SkipKnownGoodFiles=1\r\n"
    "LastSfvPath=\r\n"
    "ThreadPriority=2\r\n"
    "AutoColumnResize=1\r\n"
    "ShowColumnFSize=0\r\n"
    "AColumnOrder=1243\r\n"
    "SColumnOrder=12345\r\n"
    "RClickOnFoldersCheck=1\r\n"
    "RClickOnFoldersCheckSpe=0\r\n"
    "RClickOnFoldersCreate=1\r\n"
    "RClickOnFoldersCreateSpe=0\r\n"
    "RClickOnFileCheck=0\r\n"
    "RClickOnFileCheckSpe=0\r\n"
    "ShowETASpeed=0\r\n"
    "TestOtherLists=0\r\n"
    "ReportUnlisted=0\r\n"
    "[WindowSizes]\r\n"
    "WinPosX=-1\r\n"
    "WinPosY=-1\r\n"
    "WinSizeX=-1\r\n"
    "WinSizeY=-1\r\n"
    "TopColumn1=-1\r\n"
    "TopColumn2=-1\r\n"
    "TopColumn3=-1\r\n"
    "LowColumn1=-1\r\n"
    "LowColumn2=-1\r\n"
    "LowColumn3=-1\r\n"
    "LowColumn4=-1\r\n"
    "LowColumn5=-1\r\n"
    "ChkBoxPosX=-1\r\n"
    "ChkBoxPosY=-1\r\n"
    "ChkBoxSizeX=-1\r\n"
    "ChkBoxSizeY=-1\r\n"
    "[Sound]\r\n"
    "Wav_Bad=\r\n"
    "Wav_Missing=\r\n"
    "Wav_Done=\r\n"
    "[Colors]\r\n"
    "ColorBagground=0\r\n"
    "ColorOK=65280\r\n"
    "ColorBad=255\r\n"
    "ColorMissing=12632256\r\n"
    "[Create]\r\n"
    "IncludeFileInfo=0\r\n"
    "IncludeNFO=0\r\n"
    "IncludeFile=\r\n"
    "ExcludeTypes=#?.DIZ#?.NFO#?.JPG#?.TXT\r\n"
    "DefaultFileName=\r\n"
    "ListFilesCreated=0\r\n"
    "ListType=sfv\r\n";

// The bool, integer and colour forms give the text that a save writes, so a member can be compared
// directly with the string in a table row.
std::string Str(bool value) { return value ? "1" : "0"; }
std::string Str(int32_t value) { return std::to_string(value); }
// Colours are saved as signed decimals, hence the cast: 0x80000008 has its top bit set and becomes
// "-2147483640", while 0x0000FFFF stays "65535".
std::string Str(uint32_t colour) { return std::to_string(static_cast<int32_t>(colour)); }

// The (section, key) pairs of a settings text, in order.
struct KeyName {
    std::string section;
    std::string key;
};
// Walks the text line by line and remembers the last section header, so a key gets the section
// above it. The text must consist of non-empty lines that all end in "\r\n", because neither the
// result of find nor the line's length is checked. kDefaultFile has that form.
std::vector<KeyName> KeysOf(const std::string& text) {
    std::vector<KeyName> keys;
    std::string section;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find("\r\n", start);
        const std::string line = text.substr(start, end - start);
        start = end + 2;
        if (line.front() == '[') {
            // Drops the two brackets: "[Sound]" has 7 characters, so 5 are taken from position 1,
            // giving "Sound".
            section = line.substr(1, line.size() - 2);
        } else {
            // Cuts at the first '=', so a key without a value counts too: "Wav_Bad=" gives
            // "Wav_Bad".
            keys.push_back({section, line.substr(0, line.find('='))});
        }
    }
    return keys;
}

// GoogleTest builds a new fixture object for each test, so each one gets its own folder and starts
// without a settings file. Within a test the file stays between steps, which the tests that save
// over an earlier file rely on.
class SettingsFileTest : public ::testing::Test {
protected:
    std::string Path() const { return dir / "Dovel.dat"; }
    void WriteFile(const std::string& text) const { dir.Write("Dovel.dat", text); }
    // Parses the file again from disk, so the checks see what was really written. A load failure
    // is recorded with EXPECT because the ASSERT macros cannot be used in a function that returns
    // a value; the caller then goes on with whatever the object holds.
    IniFile SavedFile() const {
        IniFile ini;
        EXPECT_TRUE(ini.Load(Path()));
        return ini;
    }
    // The load fills an existing object, so the result depends on it setting its keys even when
    // the file has none of them. The report is handed out only to a caller that passes a pointer.
    Settings Loaded(SettingsLoadReport* report = nullptr) const {
        Settings settings;
        // Start from values no key has as its default, so a key the load forgets shows up.
        settings.TestSubfolders1 = false;
        // 3 is a valid level but not the default 2, so a level left over from here cannot be taken
        // for a loaded default.
        settings.ThreadPriority = 3;
        settings.AColumnOrder = "x";
        settings.ExcludeTypes = "x";
        settings.ListColors.good = 1;
        settings.PickerBounds.left = 5;
        const SettingsLoadReport result = LoadSettings(Path(), settings);
        if (report) *report = result;
        return settings;
    }

    // Holds the settings file for the length of one test; Path, WriteFile and the second files of
    // some tests all lie in it.
    TempDir dir;
};

// ---- Without a file ------------------------------------------------------------------------

TEST_F(SettingsFileTest, WithoutAFileEveryKeyHasItsDefaultAndSavingWritesTheWholeTable) {
    SettingsLoadReport report;
    const Settings settings = Loaded(&report);
    EXPECT_TRUE(report.messages.empty());
    EXPECT_EQ("", report.readError);
    EXPECT_FALSE(test::Exists(Path()));  // loading creates nothing

    // The folder verbs "check" and "create" are on, the file verb and the "Spe" verbs off.
    EXPECT_TRUE(settings.DovelFolder1);
    EXPECT_TRUE(settings.CreateSFVinFolder1);
    EXPECT_FALSE(settings.CheckSFVFile1);
    EXPECT_FALSE(settings.DovelSpecifikinFolder1);
    EXPECT_FALSE(settings.CreateSpecifikSFVinFolder1);
    EXPECT_FALSE(settings.CheckSpecifikFiles1);
    // The default top edge is -1, which means that no position was saved, so there are no bounds
    // to apply.
    EXPECT_FALSE(MainWindowStartBounds(settings.MainWindow).has_value());

    // The preset text shows that a successful save leaves the message alone; an empty string could
    // not tell "untouched" from "cleared".
    std::string message = "unchanged";
    // The empty third argument gives no width function, so the column widths are taken from the
    // Settings object.
    ASSERT_TRUE(SaveSettings(Path(), settings, {}, &message));
    EXPECT_EQ("unchanged", message);
    EXPECT_EQ(kDefaultFile, ReadAll(Path()));
    // A default-made Settings is the same as one loaded from no file.
    ASSERT_TRUE(SaveSettings(Path(), Settings{}));
    // This save went over the file of the first one, so equal bytes also show that existing keys
    // are replaced in place and not added a second time.
    EXPECT_EQ(kDefaultFile, ReadAll(Path()));
}

// ---- Every key: read into its home, written back from it -------------------------------------

struct KeyCase {
    const char* section;
    const char* key;
    const char* inFile;  // the value in the file
    // Reads the one member the key belongs to. The lambdas capture nothing, so they convert to a
    // plain function pointer, and returning text lets bool, integer, colour and string rows share
    // one table.
    std::string (*home)(const Settings&);
    // Differs from the file's text where the load converts it: WinSizeX=0x258 becomes "600" (2*256
    // + 5*16 + 8), UseSound=$10 is 16 and so counts as on, and UseSound=yes is no integer and
    // gives the default "0".
    const char* loaded;  // the home's value after loading, as text
    // A save writes the converted value and not the text it was read from, so ThreadPriority=7
    // loads as 0 and the file then says 0.
    const char* saved;   // what the next save writes
};

// Booleans and integers as "1"/"0" and decimal; colours as signed decimal.
const KeyCase kKeyCases[] = {
    {"System", "RenameRAR", "1", [](const Settings& s) { return Str(s.RenameBadRars1); }, "1", "1"},
    {"System", "MakeDummyRAR", "1", [](const Settings& s) { return Str(s.MakeDummyofBadRars1); }, "1", "1"},
    {"System", "UseSound", "2", [](const Settings& s) { return Str(s.SoundsOn); }, "1", "1"},
    {"System", "UseSound", "yes", [](const Settings& s) { return Str(s.SoundsOn); }, "0", "0"},
    {"System", "UseSound", "$10", [](const Settings& s) { return Str(s.SoundsOn); }, "1", "1"},
    {"System", "TestSubFolders", "0", [](const Settings& s) { return Str(s.TestSubfolders1); }, "0", "0"},
    {"System", "TestSubFolders", "", [](const Settings& s) { return Str(s.TestSubfolders1); }, "1", "1"},
    {"System", "SkipKnownGoodFiles", "0", [](const Settings& s) { return Str(s.SkipKnownGoodFiles1); }, "0",
     "0"},
    {"System", "LastSfvPath", "C:\\sfv files\\", [](const Settings& s) { return s.LastSfvPath; },
     "C:\\sfv files\\", "C:\\sfv files\\"},
    {"System", "LastSfvPath", " \"C:\\q\\\" ", [](const Settings& s) { return s.LastSfvPath; }, "C:\\q\\",
     "C:\\q\\"},
    {"System", "ThreadPriority", "3", [](const Settings& s) { return Str(s.ThreadPriority); }, "3", "3"},
    {"System", "ThreadPriority", "0", [](const Settings& s) { return Str(s.ThreadPriority); }, "0", "0"},
    {"System", "ThreadPriority", "$1", [](const Settings& s) { return Str(s.ThreadPriority); }, "1", "1"},
    // Out of range: the level the window starts with, 0; not an integer: the default, 2.
    {"System", "ThreadPriority", "7", [](const Settings& s) { return Str(s.ThreadPriority); }, "0", "0"},
    {"System", "ThreadPriority", "-1", [](const Settings& s) { return Str(s.ThreadPriority); }, "0", "0"},
    {"System", "ThreadPriority", "high", [](const Settings& s) { return Str(s.ThreadPriority); }, "2", "2"},
    {"System", "AutoColumnResize", "0", [](const Settings& s) { return Str(s.AutoColumnResize); }, "0", "0"},
    {"System", "ShowColumnFSize", "1", [](const Settings& s) { return Str(s.ShowColumnFSize); }, "1", "1"},
    {"System", "AColumnOrder", "3124", [](const Settings& s) { return s.AColumnOrder; }, "3124", "3124"},
    {"System", "AColumnOrder", "", [](const Settings& s) { return s.AColumnOrder; }, "", ""},
    {"System", "SColumnOrder", "54321", [](const Settings& s) { return s.SColumnOrder; }, "54321", "54321"},
    {"System", "RClickOnFoldersCheck", "0", [](const Settings& s) { return Str(s.DovelFolder1); }, "0", "0"},
    {"System", "RClickOnFoldersCheckSpe", "1",
     [](const Settings& s) { return Str(s.DovelSpecifikinFolder1); }, "1", "1"},
    {"System", "RClickOnFoldersCreate", "0", [](const Settings& s) { return Str(s.CreateSFVinFolder1); }, "0",
     "0"},
    {"System", "RClickOnFoldersCreateSpe", "1",
     [](const Settings& s) { return Str(s.CreateSpecifikSFVinFolder1); }, "1", "1"},
    {"System", "RClickOnFileCheck", "1", [](const Settings& s) { return Str(s.CheckSFVFile1); }, "1", "1"},
    {"System", "RClickOnFileCheckSpe", "1", [](const Settings& s) { return Str(s.CheckSpecifikFiles1); }, "1",
     "1"},
    {"System", "ShowETASpeed", "1", [](const Settings& s) { return Str(s.ShowETASpeed1); }, "1", "1"},
    {"System", "TestOtherLists", "1", [](const Settings& s) { return Str(s.TestOtherLists); }, "1", "1"},
    {"System", "ReportUnlisted", "1", [](const Settings& s) { return Str(s.ReportUnlisted); }, "1", "1"},

    // "WinPosX" is the top edge, "WinPosY" the left edge.
    {"WindowSizes", "WinPosX", "10", [](const Settings& s) { return Str(s.MainWindow.top); }, "10", "10"},
    {"WindowSizes", "WinPosY", "20", [](const Settings& s) { return Str(s.MainWindow.left); }, "20", "20"},
    {"WindowSizes", "WinSizeX", "0x258", [](const Settings& s) { return Str(s.MainWindow.width); }, "600",
     "600"},
    {"WindowSizes", "WinSizeY", "400", [](const Settings& s) { return Str(s.MainWindow.height); }, "400",
     "400"},
    {"WindowSizes", "TopColumn1", "101", [](const Settings& s) { return Str(s.TopColumn[0]); }, "101", "101"},
    {"WindowSizes", "TopColumn2", "102", [](const Settings& s) { return Str(s.TopColumn[1]); }, "102", "102"},
    {"WindowSizes", "TopColumn3", "103", [](const Settings& s) { return Str(s.TopColumn[2]); }, "103", "103"},
    {"WindowSizes", "LowColumn1", "201", [](const Settings& s) { return Str(s.LowColumn[0]); }, "201", "201"},
    {"WindowSizes", "LowColumn2", "202", [](const Settings& s) { return Str(s.LowColumn[1]); }, "202", "202"},
    {"WindowSizes", "LowColumn3", "203", [](const Settings& s) { return Str(s.LowColumn[2]); }, "203", "203"},
    {"WindowSizes", "LowColumn4", "204", [](const Settings& s) { return Str(s.LowColumn[3]); }, "204", "204"},
    {"WindowSizes", "LowColumn5", "205", [](const Settings& s) { return Str(s.LowColumn[4]); }, "205", "205"},
    {"WindowSizes", "LowColumn5", "wide", [](const Settings& s) { return Str(s.LowColumn[4]); }, "-1", "-1"},
    // "ChkBoxPosX" is the left edge.
    {"WindowSizes", "ChkBoxPosX", "100", [](const Settings& s) { return Str(s.PickerBounds.left); }, "100",
     "100"},
    {"WindowSizes", "ChkBoxPosY", "80", [](const Settings& s) { return Str(s.PickerBounds.top); }, "80",
     "80"},
    {"WindowSizes", "ChkBoxSizeX", "400", [](const Settings& s) { return Str(s.PickerBounds.width); }, "400",
     "400"},
    {"WindowSizes", "ChkBoxSizeY", "300", [](const Settings& s) { return Str(s.PickerBounds.height); }, "300",
     "300"},

    {"Sound", "Wav_Bad", "C:\\WINDOWS\\MEDIA\\BAD~1.WAV", [](const Settings& s) { return s.WavBad; },
     "C:\\WINDOWS\\MEDIA\\BAD~1.WAV", "C:\\WINDOWS\\MEDIA\\BAD~1.WAV"},
    {"Sound", "Wav_Missing", "miss.wav", [](const Settings& s) { return s.WavMissing; }, "miss.wav",
     "miss.wav"},
    {"Sound", "Wav_Done", "done.wav", [](const Settings& s) { return s.WavDone; }, "done.wav", "done.wav"},

    // Yellow as a name in any case, as "$" hexadecimal, as decimal.
    {"Colors", "ColorBagground", "clyellow", [](const Settings& s) { return Str(s.ListColors.background); },
     "65535", "65535"},
    {"Colors", "ColorBagground", "CLYELLOW", [](const Settings& s) { return Str(s.ListColors.background); },
     "65535", "65535"},
    {"Colors", "ColorBagground", "$00FFFF", [](const Settings& s) { return Str(s.ListColors.background); },
     "65535", "65535"},
    {"Colors", "ColorBagground", "65535", [](const Settings& s) { return Str(s.ListColors.background); },
     "65535", "65535"},
    {"Colors", "ColorOK", "clBlue", [](const Settings& s) { return Str(s.ListColors.good); }, "16711680",
     "16711680"},
    {"Colors", "ColorBad", "0x00800080", [](const Settings& s) { return Str(s.ListColors.bad); }, "8388736",
     "8388736"},
    {"Colors", "ColorMissing", "clWindowText", [](const Settings& s) { return Str(s.ListColors.missing); },
     "-2147483640", "-2147483640"},

    {"Create", "IncludeFileInfo", "1", [](const Settings& s) { return Str(s.IncludeFileInfoInSFV1); }, "1",
     "1"},
    {"Create", "IncludeNFO", "1", [](const Settings& s) { return Str(s.IncludeNFOInSFV1); }, "1", "1"},
    {"Create", "IncludeFile", "C:\\nfo\\group.nfo", [](const Settings& s) { return s.IncludeFile; },
     "C:\\nfo\\group.nfo", "C:\\nfo\\group.nfo"},
    {"Create", "ExcludeTypes", "#?.BAK", [](const Settings& s) { return s.ExcludeTypes; }, "#?.BAK",
     "#?.BAK"},
    {"Create", "ExcludeTypes", "", [](const Settings& s) { return s.ExcludeTypes; }, "", ""},
    {"Create", "DefaultFileName", "release.sfv", [](const Settings& s) { return s.DefaultFileName; },
     "release.sfv", "release.sfv"},
    {"Create", "ListFilesCreated", "1", [](const Settings& s) { return Str(s.ListFilesCreated1); }, "1", "1"},
    {"Create", "ListType", "sha256", [](const Settings& s) { return s.ListType; }, "sha256", "sha256"},
};

// Each row gets a file with a single key, so the other keys must come out as defaults. A key that
// is stored in the wrong member therefore fails twice: its own value is missing and another key
// has changed.
TEST_F(SettingsFileTest, EachKeyLoadsIntoItsHomeAndSavesBackWhileTheOthersKeepTheirDefaults) {
    IniFile defaults;
    defaults.Parse(kDefaultFile);
    for (const KeyCase& c : kKeyCases) {
        // Several rows use the same key, so the value is needed in the trace to tell which row
        // failed.
        SCOPED_TRACE(std::string(c.key) + "=" + c.inFile);
        // Section and key names in another case than the program writes them.
        WriteFile("[" + AsciiLower(c.section) + "]\r\n" + AsciiUpper(c.key) + "=" + c.inFile + "\r\n");
        SettingsLoadReport report;
        const Settings settings = Loaded(&report);
        EXPECT_TRUE(report.messages.empty());
        EXPECT_EQ(c.loaded, c.home(settings));

        ASSERT_TRUE(SaveSettings(Path(), settings));
        const IniFile saved = SavedFile();
        // The names come from kDefaultFile, which has no "TopColumn4". The row that turns
        // ShowColumnFSize on is thus compared on the common keys only, and the extra width does
        // not disturb it.
        for (const KeyName& name : KeysOf(kDefaultFile)) {
            const bool isCase = SameTextIgnoreCase(name.key, c.key);
            // The two fallback texts differ on purpose: with the same one, a key absent from both
            // the reference and the saved file would compare as equal.
            EXPECT_EQ(isCase ? c.saved : defaults.ReadString(name.section, name.key, "?"),
                      saved.ReadString(name.section, name.key, "missing"))
                << name.key;
        }
    }
}

// Comparing the bytes of two saves covers the written keys at once, without a comparison for each
// member. A few values that are easily lost on the way are then checked by themselves, since two
// saves could also agree on a wrong value.
TEST_F(SettingsFileTest, ASavedFileLoadsBackToTheSameSettings) {
    Settings settings;
    settings.RenameBadRars1 = true;
    settings.LastSfvPath = "C:\\下载\\";
    settings.ThreadPriority = 3;
    // Needed for the check of TopColumn[3] below: with the size column hidden its width would not
    // be written and could not come back as 4.
    settings.ShowColumnFSize = true;
    settings.AColumnOrder = "3124";
    settings.CheckSFVFile1 = true;
    settings.DovelFolder1 = false;
    // The top edge comes first in this type, so 12 goes to "WinPosX" and 34 to "WinPosY".
    settings.MainWindow = {12, 34, 700, 500};
    settings.TopColumn = {1, 2, 3, 4};
    settings.LowColumn = {5, 6, 7, 8, 9};
    settings.PickerBounds = {100, 80, 400, 300};
    settings.WavDone = "C:\\done.wav";
    // The last colour has its top bit set. It is written as -2147483643 and must come back as the
    // same 32 bits.
    settings.ListColors = {0xFFFFFF, 0x00FFFF, 0x800000, 0x80000005};
    // An empty list is a real choice and must survive the round trip, although the default for
    // this key is not empty.
    settings.ExcludeTypes = "";
    settings.DefaultFileName = "a.sfv";
    ASSERT_TRUE(SaveSettings(Path(), settings));

    Settings reloaded;
    EXPECT_TRUE(LoadSettings(Path(), reloaded).messages.empty());
    // The second save goes to another name so that the first file is still there for the
    // comparison.
    ASSERT_TRUE(SaveSettings(dir / "again.dat", reloaded));
    EXPECT_EQ(ReadAll(Path()), ReadAll(dir / "again.dat"));
    EXPECT_EQ(4, reloaded.TopColumn[3]);
    EXPECT_EQ(0x80000005u, reloaded.ListColors.missing);
    EXPECT_EQ("C:\\下载\\", reloaded.LastSfvPath);
}

// The menu handlers never leave both actions on, but a file can ask for both. Loading takes the
// two keys independently and does not settle the conflict, so code that uses the settings has to
// expect this state.
TEST_F(SettingsFileTest, AFileWithBothBadFileActionsOnLoadsWithBoth) {
    WriteFile("[System]\r\nRenameRAR=1\r\nMakeDummyRAR=1\r\n");
    const Settings settings = Loaded();
    EXPECT_TRUE(settings.RenameBadRars1);
    EXPECT_TRUE(settings.MakeDummyofBadRars1);
}

// ---- The read-only keys ----------------------------------------------------------------------

TEST_F(SettingsFileTest, TheOldSwitchesAreTheDefaultsOfTheVerbsAndAreNeverWritten) {
    struct Case {
        // Written after a "[System]" header, both to make the file and later to parse the
        // reference for the old keys.
        const char* system;  // the "System" section's lines
        bool folderCheck;
        bool folderCreate;
        bool fileCheck;
    };
    // An old switch only replaces the default of its verbs, so a verb's own key wins. With
    // RClickOnFolders=0 and RClickOnFoldersCheck=1, "check" is on from its own key while "create"
    // has none and takes the 0. A value that is no number, such as "junk", leaves the usual
    // default, and RClickOnFiles affects the file verb alone.
    const Case cases[] = {
        {"RClickOnFolders=0\r\n", false, false, false},
        {"RClickOnFolders=1\r\n", true, true, false},
        {"RClickOnFolders=junk\r\n", true, true, false},
        {"RClickOnFolders=0\r\nRClickOnFoldersCheck=1\r\n", true, false, false},
        {"RClickOnFolders=0\r\nRClickOnFoldersCreate=1\r\n", false, true, false},
        {"RClickOnFiles=1\r\n", true, true, true},
        {"RClickOnFiles=1\r\nRClickOnFileCheck=0\r\n", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.system);
        WriteFile(std::string("[System]\r\n") + c.system);
        const Settings settings = Loaded();
        EXPECT_EQ(c.folderCheck, settings.DovelFolder1);
        EXPECT_EQ(c.folderCreate, settings.CreateSFVinFolder1);
        EXPECT_EQ(c.fileCheck, settings.CheckSFVFile1);

        ASSERT_TRUE(SaveSettings(Path(), settings));
        const IniFile saved = SavedFile();
        // After this save the verbs have keys of their own in the file, so the next load no longer
        // depends on the old switches.
        EXPECT_EQ(Str(c.folderCheck), saved.ReadString("System", "RClickOnFoldersCheck", ""));
        EXPECT_EQ(Str(c.folderCreate), saved.ReadString("System", "RClickOnFoldersCreate", ""));
        EXPECT_EQ(Str(c.fileCheck), saved.ReadString("System", "RClickOnFileCheck", ""));
        // The old keys stay as the file had them.
        IniFile original;
        original.Parse(std::string("[System]\r\n") + c.system);
        for (const char* key : {"RClickOnFolders", "RClickOnFiles"}) {
            // HasKey is compared as well as the value because ReadString gives "" both for an
            // absent key and for an empty one.
            EXPECT_EQ(original.HasKey("System", key), saved.HasKey("System", key)) << key;
            EXPECT_EQ(original.ReadString("System", key, ""), saved.ReadString("System", key, "")) << key;
        }
    }
}

// ---- Column widths ---------------------------------------------------------------------------

TEST_F(SettingsFileTest, TheSizeColumnsWidthIsWrittenOnlyWhileItShows) {
    WriteFile("[WindowSizes]\r\nTopColumn4=77\r\n");
    Settings settings = Loaded();
    EXPECT_EQ(77, settings.TopColumn[3]);
    // Different from the 77 in the file, so the checks below can tell a kept value from a written
    // one.
    settings.TopColumn[3] = 120;

    settings.ShowColumnFSize = false;
    ASSERT_TRUE(SaveSettings(Path(), settings));
    // The member says 120, but with the column hidden the save skips the key and the 77 already in
    // the file stays. The fallback -9 is a width that occurs nowhere here, so a missing key would
    // show.
    EXPECT_EQ(77, SavedFile().ReadInteger("WindowSizes", "TopColumn4", -9));

    settings.ShowColumnFSize = true;
    ASSERT_TRUE(SaveSettings(Path(), settings));
    EXPECT_EQ(120, SavedFile().ReadInteger("WindowSizes", "TopColumn4", -9));
}

// When a width function is passed, a save asks it for the current widths and ignores those stored
// in the object. The order of the questions is checked too, along with which list each one is put
// to.
TEST_F(SettingsFileTest, TheWidthsComeFromTheListsWhenTheyAreGiven) {
    Settings settings;
    settings.ShowColumnFSize = true;
    settings.TopColumn = {1, 1, 1, 1};  // not used: the lists are asked
    std::vector<std::string> asked;
    // Gives a different width for each column so that a mix-up shows: tag 2 of the archive list is
    // 102, tag 5 of the other list is 205. Tags count from 1, while the arrays in Settings count
    // from 0.
    const ColumnWidthFn width = [&asked](ResultList list, int tag) {
        const bool upper = list == ResultList::ArchiveList;
        asked.push_back((upper ? "A" : "S") + std::to_string(tag));
        return (upper ? 100 : 200) + tag;
    };
    ASSERT_TRUE(SaveSettings(Path(), settings, width));
    EXPECT_EQ((std::vector<std::string>{"A1", "A2", "A3", "A4", "S1", "S2", "S3", "S4", "S5"}), asked);
    const IniFile saved = SavedFile();
    const char* const keys[] = {"TopColumn1", "TopColumn2", "TopColumn3", "TopColumn4", "LowColumn1",
                                "LowColumn2", "LowColumn3", "LowColumn4", "LowColumn5"};
    const int32_t widths[] = {101, 102, 103, 104, 201, 202, 203, 204, 205};
    for (size_t i = 0; i < std::size(keys); ++i) {
        EXPECT_EQ(widths[i], saved.ReadInteger("WindowSizes", keys[i], -9)) << keys[i];
    }

    // With the size column hidden its width is neither asked for nor written.
    settings.ShowColumnFSize = false;
    // Clears the nine questions of the first save, so that the count below belongs to the second
    // one alone.
    asked.clear();
    // A new file is needed: the one at Path() already has "TopColumn4", and saving would leave it
    // there even though the key is not written.
    ASSERT_TRUE(SaveSettings(dir / "hidden.dat", settings, width));
    // Three columns of the archive list and five of the other.
    EXPECT_EQ(8u, asked.size());
    IniFile hidden;
    ASSERT_TRUE(hidden.Load(dir / "hidden.dat"));
    EXPECT_FALSE(hidden.HasKey("WindowSizes", "TopColumn4"));
}

// ---- What the file holds besides the keys ----------------------------------------------------

TEST_F(SettingsFileTest, SavingKeepsWhatItDoesNotWriteAndOverwritesWhatItDoes) {
    WriteFile(
        "; written by hand\r\n"
        "[Other]\r\n"
        "Mine=kept\r\n"
        "\r\n"
        "[System]\r\n"
        "UseSound=1\r\n"
        "Unknown=still here\r\n");
    Settings settings = Loaded();
    EXPECT_TRUE(settings.SoundsOn);
    settings.SoundsOn = false;
    ASSERT_TRUE(SaveSettings(Path(), settings));
    const std::string text = ReadAll(Path());
    // Position 0 means that the file begins with exactly this text. UseSound changed where it
    // stood, the comment, the blank line and the foreign keys kept their places, and RenameRAR,
    // which the section lacked, was added behind its last line.
    EXPECT_EQ(0u, text.find("; written by hand\r\n[Other]\r\nMine=kept\r\n\r\n[System]\r\nUseSound=0\r\n"
                            "Unknown=still here\r\nRenameRAR=0\r\n"));
    const IniFile saved = SavedFile();
    EXPECT_EQ("kept", saved.ReadString("Other", "Mine", ""));
    EXPECT_EQ("still here", saved.ReadString("System", "Unknown", ""));
}

// A level outside 0 to 3 in memory is written as the default: 4 and -1 both give 2. Loading treats
// such numbers differently, as ThreadPriority=7 in a file gives 0.
TEST_F(SettingsFileTest, ThePriorityIsWrittenAsALevelFrom0To3) {
    const struct {
        int level;
        int32_t written;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 2}, {-1, 2}};
    for (const auto& c : cases) {
        Settings settings;
        settings.ThreadPriority = c.level;
        ASSERT_TRUE(SaveSettings(Path(), settings));
        EXPECT_EQ(c.written, SavedFile().ReadInteger("System", "ThreadPriority", -9)) << c.level;
    }
}

// ---- Errors ----------------------------------------------------------------------------------

TEST_F(SettingsFileTest, AColourThatCannotBeReadIsReportedAndTheOtherKeysStillLoad) {
    // Readable and unreadable colours alternate, and a key of a later section follows, so a load
    // that stopped at the first bad colour would miss values checked below. An empty colour counts
    // as unreadable, unlike an empty TestSubFolders, which quietly gives its default.
    WriteFile(
        "[Colors]\r\n"
        "ColorBagground=clWhite\r\n"
        "ColorOK=banana\r\n"
        "ColorBad=clBlue\r\n"
        "ColorMissing=\r\n"
        "[Create]\r\n"
        "IncludeFileInfo=1\r\n");
    SettingsLoadReport report;
    const Settings settings = Loaded(&report);
    // There is one message for each unreadable colour, in the order of the keys. It says that the
    // quoted text is not a valid integer value and does not name the key.
    EXPECT_EQ((std::vector<std::string>{"'banana' 不是有效整数值", "'' 不是有效整数值"}), report.messages);
    EXPECT_EQ(0xFFFFFFu, settings.ListColors.background);
    EXPECT_EQ(0x00FF00u, settings.ListColors.good);  // the default
    // Colours hold red in the lowest byte and blue in the third, so clBlue is 0xFF0000.
    EXPECT_EQ(0xFF0000u, settings.ListColors.bad);
    EXPECT_EQ(0xC0C0C0u, settings.ListColors.missing);
    EXPECT_TRUE(settings.IncludeFileInfoInSFV1);

    ASSERT_TRUE(SaveSettings(Path(), settings));
    // The save replaces the unreadable "banana" with the default that was loaded in its place:
    // 65280 is 0x00FF00.
    EXPECT_EQ("65280", SavedFile().ReadString("Colors", "ColorOK", ""));
}

// A folder with the file's name makes both reading and writing fail. The read failure goes to
// readError, apart from the messages about single values, and the settings can still be used
// because they hold the defaults.
TEST_F(SettingsFileTest, AFileThatCannotBeReadGivesTheDefaultsAndIsNotReplaced) {
    dir.MakeFolder("Dovel.dat");  // a folder where the file should be
    SettingsLoadReport report;
    const Settings settings = Loaded(&report);
    EXPECT_NE("", report.readError);
    // Loaded sets this member to false beforehand, so true shows that the default was put in
    // despite the failed read.
    EXPECT_TRUE(settings.TestSubfolders1);

    std::string message;
    EXPECT_FALSE(SaveSettings(Path(), settings, {}, &message));
    // The text says that the path cannot be written to.
    EXPECT_EQ("不能写入 " + Path(), message);
    EXPECT_TRUE(PathIsFolder(Path()));
}

TEST_F(SettingsFileTest, ASaveThatCannotWriteReportsThePathAndLeavesNoFile) {
    // The parent folder does not exist and a save does not create it, so the write must fail.
    const std::string path = dir / "no such folder\\Dovel.dat";
    std::string message;
    EXPECT_FALSE(SaveSettings(path, Settings{}, {}, &message));
    EXPECT_EQ("不能写入 " + path, message);
    EXPECT_FALSE(test::Exists(path));
}

// ---- Main window placement -------------------------------------------------------------------

TEST(MainWindowStartBoundsTest, SavedBoundsApplyWhenTheTopIsSetAndTheSizeIsHeldInTheLimits) {
    struct Case {
        // This type starts with the top edge, while ScreenRect starts with the left one, so the
        // first two numbers change places between the columns of the table.
        MainWindowBounds saved;  // top, left, width, height
        // Empty when the saved bounds must not be applied.
        std::optional<ScreenRect> applied;
    };
    // A negative top alone decides that nothing is applied; a negative left, such as -10, is a
    // valid position. Width is held to 520 to 1600 and height to 375 to 1200, so 100 by 100
    // becomes 520 by 375 and 1601 by 1201 becomes 1600 by 1200. Unset sizes of -1 go to the lower
    // limits in the same way.
    const Case cases[] = {
        {{-1, 50, 800, 600}, std::nullopt},
        {{-2, 50, 800, 600}, std::nullopt},
        {{0, 50, 800, 600}, ScreenRect{50, 0, 800, 600}},
        {{30, -10, 800, 600}, ScreenRect{-10, 30, 800, 600}},
        {{30, 40, 100, 100}, ScreenRect{40, 30, 520, 375}},
        {{30, 40, 519, 374}, ScreenRect{40, 30, 520, 375}},
        {{30, 40, 1601, 1201}, ScreenRect{40, 30, 1600, 1200}},
        {{30, 40, 1600, 1200}, ScreenRect{40, 30, 1600, 1200}},
        {{30, 40, -1, -1}, ScreenRect{40, 30, 520, 375}},
    };
    for (const Case& c : cases) {
        const std::optional<ScreenRect> got = MainWindowStartBounds(c.saved);
        SCOPED_TRACE(c.saved.top);
        // Must stop the test on a mismatch, because the lines below read through both optionals.
        ASSERT_EQ(c.applied.has_value(), got.has_value());
        if (!got) continue;
        EXPECT_EQ(c.applied->left, got->left);
        EXPECT_EQ(c.applied->top, got->top);
        EXPECT_EQ(c.applied->width, got->width);
        EXPECT_EQ(c.applied->height, got->height);
    }
}

// ---- Menu handlers ---------------------------------------------------------------------------

TEST(SettingsHandlersTest, RenamingAndDummyFilesExcludeEachOther) {
    struct Case {
        bool rename, dummy;
        bool clickRename;  // else the dummy item
        bool renameAfter, dummyAfter;
    };
    // The eight rows are all combinations of two flags and two items. A click flips its own flag
    // and clears the other only when its own goes on. From both on, a click on rename gives rename
    // off and leaves dummy on; from dummy alone, it gives rename on and dummy off.
    const Case cases[] = {
        {false, false, true, true, false},  {false, true, true, true, false},
        {true, false, true, false, false},  {true, true, true, false, true},
        {false, false, false, false, true}, {true, false, false, false, true},
        {false, true, false, false, false}, {true, true, false, true, false},
    };
    for (const Case& c : cases) {
        Settings settings;
        settings.RenameBadRars1 = c.rename;
        settings.MakeDummyofBadRars1 = c.dummy;
        if (c.clickRename) {
            RenameBadRars1Click(settings);
        } else {
            MakeDummyofBadRars1Click(settings);
        }
        EXPECT_EQ(c.renameAfter, settings.RenameBadRars1) << c.rename << c.dummy << c.clickRename;
        EXPECT_EQ(c.dummyAfter, settings.MakeDummyofBadRars1) << c.rename << c.dummy << c.clickRename;
    }
}

TEST(SettingsHandlersTest, ColourPicksTakeTheFirstCustomColourWhenItIsSet) {
    struct Case {
        ListColorItem item;
        // Empty when the dialog was cancelled. Inside an answer, the second value is the first
        // custom colour, which may be unset.
        std::optional<ColorDialogAnswer> answer;
        // The value the handler returns: true when a colour was taken, false after a cancel, which
        // leaves the colours as they were.
        bool save;
        ListColors after;  // background, good, bad, missing
    };
    const ListColors start{1, 2, 3, 4};
    // Only the colour of the given item changes. With {0xAA, 0xBB} the custom colour 0xBB wins. In
    // the last row the custom colour is 0, which is black and still counts as set, so the choice
    // must depend on whether a value is present and not on whether it is zero.
    const Case cases[] = {
        {ListColorItem::Background, std::nullopt, false, {1, 2, 3, 4}},
        {ListColorItem::Bad, std::nullopt, false, {1, 2, 3, 4}},
        {ListColorItem::Background, ColorDialogAnswer{0xAA, std::nullopt}, true, {0xAA, 2, 3, 4}},
        {ListColorItem::Good, ColorDialogAnswer{0xAA, std::nullopt}, true, {1, 0xAA, 3, 4}},
        {ListColorItem::Bad, ColorDialogAnswer{0xAA, std::nullopt}, true, {1, 2, 0xAA, 4}},
        {ListColorItem::Missing, ColorDialogAnswer{0xAA, std::nullopt}, true, {1, 2, 3, 0xAA}},
        {ListColorItem::Bad, ColorDialogAnswer{0xAA, 0xBB}, true, {1, 2, 0xBB, 4}},
        {ListColorItem::Missing, ColorDialogAnswer{0xAA, 0x000000}, true, {1, 2, 3, 0}},
    };
    for (const Case& c : cases) {
        Settings settings;
        settings.ListColors = start;
        EXPECT_EQ(c.save, Background1Click(settings, c.item, c.answer));
        EXPECT_EQ(c.after.background, settings.ListColors.background);
        EXPECT_EQ(c.after.good, settings.ListColors.good);
        EXPECT_EQ(c.after.bad, settings.ListColors.bad);
        EXPECT_EQ(c.after.missing, settings.ListColors.missing);
    }
}

TEST(SettingsHandlersTest, BackToDefaultGivesBlackLimeRedSilver) {
    Settings settings;
    // None of these equals its default, so a colour that was not reset would show.
    settings.ListColors = {1, 2, 3, 4};
    Backtodefault1Click(settings);
    EXPECT_EQ(0x000000u, settings.ListColors.background);
    EXPECT_EQ(65280u, settings.ListColors.good);
    EXPECT_EQ(255u, settings.ListColors.bad);
    EXPECT_EQ(12632256u, settings.ListColors.missing);
}

TEST(SettingsHandlersTest, PriorityItemsSetTheLevel) {
    Settings settings;
    for (int level : {0, 1, 2, 3}) {
        PriorityItemClick(settings, level);
        EXPECT_EQ(level, settings.ThreadPriority);
    }
}

TEST(SettingsHandlersTest, TheNfoFileIsOnOnlyWhenAFileWasChosen) {
    Settings settings;
    // An old name is in place first, to show that a choice replaces it and that a cancel does not
    // bring it back.
    settings.IncludeFile = "C:\\old.nfo";
    IncludeNfoFileChosen(settings, std::string("C:\\new.nfo"));
    EXPECT_TRUE(settings.IncludeNFOInSFV1);
    EXPECT_EQ("C:\\new.nfo", settings.IncludeFile);
    // No file chosen is more than "no change" here: it turns the option off and empties the name,
    // so the option is never left on without a file.
    IncludeNfoFileChosen(settings, std::nullopt);
    EXPECT_FALSE(settings.IncludeNFOInSFV1);
    EXPECT_EQ("", settings.IncludeFile);
}

TEST(SettingsHandlersTest, TheExcludeTypesPromptTakesTheTextAsTyped) {
    Settings settings;
    const InputPrompt prompt = ExcludeTypesPrompt(settings);
    EXPECT_EQ("要排除的文件类型", prompt.title);
    EXPECT_EQ("输入要从 SFV 文件中排除的文件类型\r\n必须类似这样: #?.txt", prompt.message);
    // The prompt offers the current setting, which for a new object is the default list.
    EXPECT_EQ("#?.DIZ#?.NFO#?.JPG#?.TXT", prompt.preset);

    // A cancel returns false and keeps the list; it differs from an empty text, which is an
    // answer.
    EXPECT_FALSE(ExcludeTypesAnswer(settings, std::nullopt));
    EXPECT_EQ("#?.DIZ#?.NFO#?.JPG#?.TXT", settings.ExcludeTypes);
    // The text is stored without a check of its form, so "*.txt" is taken although the prompt asks
    // for the "#?.txt" style, and "" clears the list.
    for (const char* typed : {"*.txt", "", "#?.nfo #?.diz"}) {
        EXPECT_TRUE(ExcludeTypesAnswer(settings, std::string(typed)));
        EXPECT_EQ(typed, settings.ExcludeTypes);
        EXPECT_EQ(typed, ExcludeTypesPrompt(settings).preset);
    }
}

TEST(SettingsHandlersTest, TheDefaultFileNamePromptMakesAnSfvName) {
    Settings settings;
    settings.DefaultFileName = "old.sfv";
    const InputPrompt prompt = DefaultFileNamePrompt(settings);
    EXPECT_EQ("默认文件名称", prompt.title);
    EXPECT_EQ("为 SFV 文件输入默认文件名称\r\n如果是空的 .. 程序将采用该名称", prompt.message);
    EXPECT_EQ("old.sfv", prompt.preset);
    // As with the exclude types, a cancel returns false and the earlier name stays.
    EXPECT_FALSE(DefaultFileNameAnswer(settings, std::nullopt));
    EXPECT_EQ("old.sfv", settings.DefaultFileName);

    // Null: refused, the name before stays (a separator, a drive or ".." would put every SFV
    // file outside the folder it lists).
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {
        {"Check", "Check.sfv"},
        {"a.SFV", "a.SFV"},
        {"notes.txt", "notes.txt.sfv"},
        {"", ""},
        {"x.Sfv", "x.Sfv"},
        {".sfv", ".sfv"},
        {"a.", "a..sfv"},
        {"a.sfv.bak", "a.sfv.bak.sfv"},
        {"dir.sfv\\name", nullptr},
        {"C:x.sfv", nullptr},
        {"C:dir.v1\\", nullptr},
        {"..\\up.sfv", nullptr},
        {"../up.sfv", nullptr},
        {"\\\\server\\share\\x.sfv", nullptr},
        {"发布.sfv", "发布.sfv"},
    };
    // A name that does not end in ".sfv", in any case, gets it added: "a." becomes "a..sfv" and
    // "a.sfv.bak" becomes "a.sfv.bak.sfv", while "a.SFV" and a bare ".sfv" stay. An empty name
    // stays empty and is not turned into ".sfv". A name with a path in it is refused even when it
    // has the right ending, as "C:x.sfv" does.
    for (const auto& c : cases) {
        // The rows run on the same object, so the name before is the last one accepted.
        // "dir.sfv\name" is refused, for example, and leaves "a.sfv.bak.sfv" from the row above
        // it.
        const std::string before = settings.DefaultFileName;
        EXPECT_EQ(DefaultFileNameAnswer(settings, std::string(c.typed)), c.stored != nullptr) << c.typed;
        EXPECT_EQ(c.stored ? c.stored : before, settings.DefaultFileName) << c.typed;
    }
}

TEST(SettingsSessionTest, TheSessionGetsWhatARunReads) {
    test::RecordingHost host;
    SyncCallQueue calls;
    CheckSession session(host, calls, RowHandOff::Queued);
    Settings settings;
    settings.RenameBadRars1 = true;
    settings.MakeDummyofBadRars1 = true;
    settings.TestSubfolders1 = false;
    settings.SoundsOn = true;
    settings.SkipKnownGoodFiles1 = false;
    settings.ListColors = {1, 2, 3, 4};
    settings.ThreadPriority = 0;
    ApplyToSession(settings, session);
    EXPECT_TRUE(session.Options.RenameBadRars1);
    EXPECT_TRUE(session.Options.MakeDummyofBadRars1);
    EXPECT_FALSE(session.Options.TestSubfolders1);
    EXPECT_TRUE(session.NextRun.sounds);
    EXPECT_FALSE(session.NextRun.skipKnownGood);
    EXPECT_EQ(3u, session.NextRun.colors.bad);
    EXPECT_EQ(4u, session.NextRun.colors.missing);
    EXPECT_EQ(0, session.ThreadPriority());

    settings.TestSubfolders1 = true;
    settings.ThreadPriority = 3;
    ApplyToSession(settings, session);
    EXPECT_TRUE(session.Options.TestSubfolders1);
    EXPECT_EQ(3, session.ThreadPriority());
}

}  // namespace
}  // namespace tarnel
