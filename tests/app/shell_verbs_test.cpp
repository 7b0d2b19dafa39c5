// The Explorer verbs against the in-memory registry: every combination of the six items, the
// ".sfv" association's round trips with its "SfvBac" backup and the moves of the default verb,
// and what a key or value that cannot be made does to a run.
#include "app/shell_verbs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/memory_registry.h"
#include "settings/settings.h"

namespace tarnel {
namespace {

using test::MemoryRegistry;
using Lines = std::vector<std::string>;

constexpr RegistryRoot kRoot = kShellVerbsRoot;
// The space in the path is wanted: commands must quote the program, while the icon value holds the
// path bare.
constexpr char kProgram[] = "C:\\Program Files\\Tarnel\\Tarnel.exe";

// The registry's texts are UTF-8 on every build.
std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// Spelled out here instead of calling ShellVerbCommand, so that a mistake there shows up as a
// difference.
std::string Command(const std::string& program, const char* option) {
    return "\"" + program + "\" " + option + " \"%1\"";
}

// Dump returns its lines in sorted order, while the tests collect theirs verb by verb.
Lines Sorted(Lines lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

// What Dump gives for a registered verb key (`path` in lower case).
Lines VerbLines(const std::string& path, const std::string& menuText, const std::string& command) {
    // The verb key's default value is the menu text, and the default value of its Command subkey
    // is the command line.
    return {path, path + "|@=" + menuText, path + "\\command", path + "\\command|@=" + command};
}

struct FolderVerbRow {
    ShellVerbItem item;
    const char* path;  // below the root, lower case
    const char8_t* menuText;
    const char* option;
};
// Must stay in the order of folderOn in ExpectRegistered, which pairs the two by index.
const FolderVerbRow kFolderRows[] = {
    {ShellVerbItem::DovelFolder1, "directory\\shell\\sfvtest", u8"SFV 检查文件夹", "-TestFolder"},
    {ShellVerbItem::DovelSpecifikinFolder1, "directory\\shell\\sfvtestspe", u8"在文件夹中检查指定的 SFV",
     "-TestFolderS"},
    {ShellVerbItem::CreateSFVinFolder1, "directory\\shell\\sfvcreate", u8"在文件夹中创建 SFV",
     "-CreateSFVFile"},
    {ShellVerbItem::CreateSpecifikSFVinFolder1, "directory\\shell\\sfvcreatespe",
     u8"在文件夹中创建指定的 SFV", "-CreateSFVFileS"},
};

// Bit i switches item i of the list below, lowest bit first: 0b010101 turns on DovelFolder1,
// CreateSFVinFolder1 and CheckSFVFile1, and 63 turns on all six. Every item is assigned, so the
// defaults of Settings have no influence. ShellVerbItemState gives access to the field itself,
// which is why it can be assigned to.
Settings SettingsWith(unsigned bits) {
    Settings settings;
    const ShellVerbItem items[] = {
        ShellVerbItem::DovelFolder1,       ShellVerbItem::DovelSpecifikinFolder1,
        ShellVerbItem::CreateSFVinFolder1, ShellVerbItem::CreateSpecifikSFVinFolder1,
        ShellVerbItem::CheckSFVFile1,      ShellVerbItem::CheckSpecifikFiles1};
    for (int i = 0; i < 6; ++i) ShellVerbItemState(settings, items[i]) = (bits >> i) & 1u;
    return settings;
}

// What the registry must hold for `states`, the program at `program`.
void ExpectRegistered(const MemoryRegistry& reg, const ShellVerbStates& states, const std::string& program,
                      const std::string& context) {
    // Same order as kFolderRows.
    const bool folderOn[] = {states.DovelFolder1, states.DovelSpecifikinFolder1, states.CreateSFVinFolder1,
                             states.CreateSpecifikSFVinFolder1};
    for (int i = 0; i < 4; ++i) {
        const FolderVerbRow& row = kFolderRows[i];
        const Lines expected =
            folderOn[i] ? Sorted(VerbLines(row.path, Utf8(row.menuText), Command(program, row.option)))
                        : Lines{};
        // An empty dump means the key itself is gone, not just its values. Dump goes by whole key
        // names, so sfvtest doesn't bring in sfvtestspe.
        EXPECT_EQ(expected, reg.Dump(kRoot, row.path)) << context;
    }

    // Both file verbs share one association, so either of them is enough to keep .sfv and
    // SFV.File. No SfvBac line is expected, which fits only registries where no other program held
    // .sfv.
    const bool fileOn = states.CheckSFVFile1 || states.CheckSpecifikFiles1;
    EXPECT_EQ(fileOn ? (Lines{".sfv", ".sfv|@=SFV.File"}) : Lines{}, reg.Dump(kRoot, ".sfv")) << context;
    Lines sfvFile;
    if (fileOn) {
        // CheckFile is expected as the default whenever it is on. That holds for a registry that
        // was empty or had all six verbs, but not for one where CheckSFile was switched on first
        // and so stays the default; the round trips below cover that.
        sfvFile = {"sfv.file", "sfv.file\\defaulticon", "sfv.file\\defaulticon|@=" + program,
                   "sfv.file\\shell",
                   std::string("sfv.file\\shell|@=") + (states.CheckSFVFile1 ? "CheckFile" : "CheckSFile")};
    }
    if (states.CheckSFVFile1) {
        const Lines verb =
            VerbLines("sfv.file\\shell\\checkfile", Utf8(u8"检查 SFV 文件"), Command(program, "-TestFile"));
        sfvFile.insert(sfvFile.end(), verb.begin(), verb.end());
    }
    if (states.CheckSpecifikFiles1) {
        const Lines verb = VerbLines("sfv.file\\shell\\checksfile", Utf8(u8"SFV 检查指定文件"),
                                     Command(program, "-TestFileS"));
        sfvFile.insert(sfvFile.end(), verb.begin(), verb.end());
    }
    EXPECT_EQ(Sorted(sfvFile), reg.Dump(kRoot, "SFV.File")) << context;
}

// 64 sets of items from two starting points, 128 registries in all. The empty start shows what is
// made. The full start shows that verbs switched off are deleted and that the others get the new
// program path in place of the old one.
TEST(SyncShellVerbs, EveryCombinationOfTheSixItemsFromAnEmptyAndAFullRegistry) {
    for (unsigned bits = 0; bits < 64; ++bits) {
        const ShellVerbStates states = ShellVerbStatesOf(SettingsWith(bits));
        for (const bool startFull : {false, true}) {
            const std::string context =
                "items " + std::to_string(bits) + (startFull ? " over all six" : " fresh");
            MemoryRegistry reg;
            if (startFull) {
                // Everything registered by the program at an older place.
                ASSERT_EQ(std::nullopt,
                          SyncShellVerbs(ShellVerbStatesOf(SettingsWith(63)), "D:\\Old\\Tarnel.exe", reg));
            }
            ASSERT_EQ(std::nullopt, SyncShellVerbs(states, kProgram, reg)) << context;
            ExpectRegistered(reg, states, kProgram, context);

            // A second run changes nothing.
            const Lines before = reg.Dump(kRoot, "");
            // On this run .sfv already holds SFV.File. Saving that as the earlier class would add
            // an SfvBac value and show up in the dump.
            ASSERT_EQ(std::nullopt, SyncShellVerbs(states, kProgram, reg)) << context;
            EXPECT_EQ(before, reg.Dump(kRoot, "")) << context;
            EXPECT_FALSE(reg.HasOpenKey()) << context;
        }
    }
}

TEST(SyncShellVerbs, AStartWithoutSettingsRegistersTheCheckAndCreateFolderVerbsOnly) {
    MemoryRegistry reg;
    // The file verbs are off by default, so another program's association must come through
    // untouched.
    reg.Put(kRoot, ".sfv", "", "OtherTool.sfv");
    ASSERT_EQ(std::nullopt, SyncShellVerbs(ShellVerbStatesOf(Settings{}), kProgram, reg));
    Lines expected =
        VerbLines("directory\\shell\\sfvtest", Utf8(u8"SFV 检查文件夹"), Command(kProgram, "-TestFolder"));
    const Lines create = VerbLines("directory\\shell\\sfvcreate", Utf8(u8"在文件夹中创建 SFV"),
                                   Command(kProgram, "-CreateSFVFile"));
    expected.insert(expected.end(), create.begin(), create.end());
    // Dump includes the parent key itself, which VerbLines doesn't list.
    expected.push_back("directory\\shell");
    EXPECT_EQ(Sorted(expected), reg.Dump(kRoot, "Directory\\Shell"));
    EXPECT_EQ((Lines{".sfv", ".sfv|@=OtherTool.sfv"}), reg.Dump(kRoot, ".sfv"));
    EXPECT_FALSE(reg.HasKey(kRoot, "SFV.File"));
    // The user's own classes only: the merged view is not written.
    EXPECT_EQ(Lines{""}, reg.Dump(RegistryRoot::ClassesRoot, ""));
    EXPECT_EQ(kRoot, reg.RootKey());
}

// Clicks on the file items, each followed by what ".sfv" holds and the default verb of
// SFV.File\Shell (nullopt: SFV.File is gone).
struct Click {
    ShellVerbItem item;
    Lines sfv;
    std::optional<std::string> defaultVerb;
};
// One starting state of .sfv and SFV.File, then clicks made in order on one registry and one
// Settings. The file items start switched off, so the first click on either turns it on.
struct RoundTrip {
    const char* name;
    std::optional<std::string> sfvBefore;  // default value of .sfv before; nullopt: no key
    std::optional<std::string> backupBefore;
    bool staleClass;  // an SFV.File key left from earlier
    std::vector<Click> clicks;
};

const Lines kOurs{".sfv", ".sfv|@=SFV.File"};
// Dump puts value names in lower case, hence sfvbac, but leaves the data as written.
const Lines kOursOverOther{".sfv", ".sfv|@=SFV.File", ".sfv|sfvbac=OtherTool.sfv"};
const Lines kOther{".sfv", ".sfv|@=OtherTool.sfv"};
constexpr ShellVerbItem kCheck = ShellVerbItem::CheckSFVFile1;
constexpr ShellVerbItem kCheckS = ShellVerbItem::CheckSpecifikFiles1;

// In the fourth row CheckFile goes on and OtherTool.sfv moves to SfvBac; CheckSFile joins without
// taking the default; CheckFile goes off and CheckSFile inherits it; the last click restores
// OtherTool.sfv and removes SFV.File. With no earlier class, or an empty one, .sfv itself is
// deleted at the end. The last row clicks a folder item: even then the whole registration is
// brought up to date, so the stale SFV.File goes.
const RoundTrip kRoundTrips[] = {
    {"another program's class is kept in SfvBac and put back",
     "OtherTool.sfv",
     std::nullopt,
     false,
     {{kCheck, kOursOverOther, "CheckFile"}, {kCheck, kOther, std::nullopt}}},
    {"without an earlier class .sfv goes again",
     std::nullopt,
     std::nullopt,
     false,
     {{kCheck, kOurs, "CheckFile"}, {kCheck, {}, std::nullopt}}},
    {"an empty earlier default is not kept",
     "",
     std::nullopt,
     false,
     {{kCheckS, kOurs, "CheckSFile"}, {kCheckS, {}, std::nullopt}}},
    {"removing the default verb makes the other one the default",
     "OtherTool.sfv",
     std::nullopt,
     false,
     {{kCheck, kOursOverOther, "CheckFile"},
      {kCheckS, kOursOverOther, "CheckFile"},
      {kCheck, kOursOverOther, "CheckSFile"},
      {kCheckS, kOther, std::nullopt}}},
    {"the verb switched on first stays the default",
     std::nullopt,
     std::nullopt,
     false,
     {{kCheckS, kOurs, "CheckSFile"},
      {kCheck, kOurs, "CheckSFile"},
      {kCheckS, kOurs, "CheckFile"},
      {kCheck, {}, std::nullopt}}},
    {"an older backup is replaced",
     "OtherTool.sfv",
     "Old.sfv",
     false,
     {{kCheck, kOursOverOther, "CheckFile"}, {kCheck, kOther, std::nullopt}}},
    {"our own class keeps the backup it has",
     "SFV.File",
     "OtherTool.sfv",
     false,
     {{kCheckS, kOursOverOther, "CheckSFile"}, {kCheckS, kOther, std::nullopt}}},
    {"another program's .sfv stays while the file verbs are off",
     "OtherTool.sfv",
     std::nullopt,
     true,
     {{ShellVerbItem::DovelSpecifikinFolder1, kOther, std::nullopt}}},
};

TEST(AssOnFolders1Click, RoundTripsOfTheSfvAssociation) {
    for (const RoundTrip& trip : kRoundTrips) {
        MemoryRegistry reg;
        if (trip.sfvBefore) reg.Put(kRoot, ".sfv", "", *trip.sfvBefore);
        if (trip.backupBefore) reg.Put(kRoot, ".sfv", "SfvBac", *trip.backupBefore);
        if (trip.staleClass) reg.Put(kRoot, "SFV.File\\Shell\\CheckFile\\Command", "", "old");
        // Kept across the clicks of a trip, since each click inverts what the one before it left.
        Settings settings;
        int step = 0;
        for (const Click& click : trip.clicks) {
            const std::string context = std::string(trip.name) + ", click " + std::to_string(++step);
            ASSERT_EQ(std::nullopt, AssOnFolders1Click(settings, click.item, kProgram, reg)) << context;
            EXPECT_EQ(click.sfv, reg.Dump(kRoot, ".sfv")) << context;
            EXPECT_EQ(click.defaultVerb.has_value(), reg.HasKey(kRoot, "SFV.File")) << context;
            // Get gives nullopt for a missing key as well, so defaultVerb serves both this check
            // and the one for SFV.File.
            EXPECT_EQ(click.defaultVerb, reg.Get(kRoot, "SFV.File\\Shell", "")) << context;
            // The click has already updated settings, so its two fields say which verb keys must
            // exist now.
            EXPECT_EQ(settings.CheckSFVFile1, reg.HasKey(kRoot, "SFV.File\\Shell\\CheckFile\\Command"))
                << context;
            EXPECT_EQ(settings.CheckSpecifikFiles1, reg.HasKey(kRoot, "SFV.File\\Shell\\CheckSFile\\Command"))
                << context;
        }
    }
}

// Two clicks bring an item back to where it began. DovelFolder1 starts on, so its key must be
// absent after the first click and present after the second; CheckSFVFile1 starts off and goes the
// other way.
TEST(AssOnFolders1Click, InvertsTheClickedItemOnlyAndRegistersIt) {
    const std::pair<ShellVerbItem, const char*> items[] = {
        {ShellVerbItem::DovelFolder1, "Directory\\Shell\\SFVTest"},
        {ShellVerbItem::DovelSpecifikinFolder1, "Directory\\Shell\\SFVTestSpe"},
        {ShellVerbItem::CreateSFVinFolder1, "Directory\\Shell\\SFVCreate"},
        {ShellVerbItem::CreateSpecifikSFVinFolder1, "Directory\\Shell\\SFVCreateSpe"},
        {ShellVerbItem::CheckSFVFile1, "SFV.File\\Shell\\CheckFile"},
        {ShellVerbItem::CheckSpecifikFiles1, "SFV.File\\Shell\\CheckSFile"},
    };
    Settings defaults;
    for (const auto& [item, key] : items) {
        MemoryRegistry reg;
        Settings settings;
        const bool before = ShellVerbItemState(settings, item);
        for (int click = 1; click <= 2; ++click) {
            ASSERT_EQ(std::nullopt, AssOnFolders1Click(settings, item, kProgram, reg)) << key;
            const bool now = click == 1 ? !before : before;
            EXPECT_EQ(now, ShellVerbItemState(settings, item)) << key << " click " << click;
            EXPECT_EQ(now, reg.HasKey(kRoot, key)) << key << " click " << click;
            // The other five are compared with untouched defaults after each click, so a click
            // that changed a neighbour would be caught.
            for (const auto& [other, otherKey] : items) {
                if (other != item) {
                    EXPECT_EQ(ShellVerbItemState(defaults, other), ShellVerbItemState(settings, other))
                        << key << " changed " << otherKey;
                }
            }
        }
    }
}

// The keys exist already on the second run, so this fails if existing verbs are left as they are.
// Whole dumps are compared, so no value with the old path can remain.
TEST(SyncShellVerbs, AMovedProgramGetsEveryCommandAndTheIconRewritten) {
    MemoryRegistry reg;
    const ShellVerbStates all = ShellVerbStatesOf(SettingsWith(63));
    ASSERT_EQ(std::nullopt, SyncShellVerbs(all, "C:\\Old Place\\Tarnel.exe", reg));
    ASSERT_EQ(std::nullopt, SyncShellVerbs(all, "E:\\New\\Tarnel.exe", reg));
    ExpectRegistered(reg, all, "E:\\New\\Tarnel.exe", "moved");
}

// ---- Failures --------------------------------------------------------------------------------

TEST(SyncShellVerbs, AValueThatCannotBeWrittenEndsTheRunWithItsName) {
    struct Case {
        const char* name;
        const char* refusedKey;
        std::optional<std::string> sfvBefore;
        const char* message;
        const char* notMade;  // a key a later step would have made
    };
    // The rows follow the order of a run: folder verbs, .sfv, the icon, the default verb, then the
    // file verbs. Each notMade key belongs to a step after the refused one, so its absence shows
    // that the run ended there. The message names the refused value, with '' for a default value.
    const Case cases[] = {
        {"a folder verb's menu text", "Directory\\Shell\\SFVTest", std::nullopt, "无法设置数据为 ''",
         "Directory\\Shell\\SFVCreate"},
        {"the backup of .sfv", ".sfv", "OtherTool.sfv", "无法设置数据为 'SfvBac'", "SFV.File"},
        {"the icon", "SFV.File\\DefaultIcon", std::nullopt, "无法设置数据为 ''", "SFV.File\\Shell"},
        {"the default verb", "SFV.File\\Shell", std::nullopt, "无法设置数据为 ''",
         "SFV.File\\Shell\\CheckFile"},
    };
    for (const Case& c : cases) {
        MemoryRegistry reg;
        if (c.sfvBefore) reg.Put(kRoot, ".sfv", "", *c.sfvBefore);
        // Only values are refused; the key itself can still be opened, which is what sets this
        // apart from RefuseCreate below.
        reg.RefuseWrites(kRoot, c.refusedKey);
        Settings settings = SettingsWith(0b010101);  // SFVTest, SFVCreate, CheckFile
        EXPECT_EQ(std::optional<std::string>(c.message),
                  SyncShellVerbs(ShellVerbStatesOf(settings), kProgram, reg))
            << c.name;
        EXPECT_FALSE(reg.HasKey(kRoot, c.notMade)) << c.name;
        // The key is closed on the way out after an error too.
        EXPECT_FALSE(reg.HasOpenKey()) << c.name;
        if (c.sfvBefore) {
            // The backup is written before the default value is replaced. In the other order, a
            // refused backup would lose the other program's class.
            EXPECT_EQ(c.sfvBefore, reg.Get(kRoot, ".sfv", "")) << c.name;
        }
    }
}

// A failed OpenKey leaves the earlier key open, so writing without looking at its result would put
// the values into the wrong key. Unlike a refused value, a refused key is no error: the run
// returns nullopt and does its other steps.
TEST(SyncShellVerbs, AKeyThatCannotBeMadeSkipsItsValuesAndTheRunGoesOn) {
    struct Case {
        const char* refusedKey;
        Lines expectedBelowParent;  // Dump of the refused key's parent
        const char* parent;
    };
    const std::string test = Command(kProgram, "-TestFolder");
    // The second row dumps SFVTest, the verb registered just before the refused one, to show that
    // its menu text wasn't overwritten. In the third row the default verb is set although its key
    // can't be made. In the last, the icon is there but nothing from Shell down.
    const Case cases[] = {
        {"Directory\\Shell\\SFVTest\\Command",
         {"directory\\shell\\sfvtest",
          std::string("directory\\shell\\sfvtest|@=") + Utf8(u8"SFV 检查文件夹")},
         "Directory\\Shell\\SFVTest"},
        {"Directory\\Shell\\SFVTestSpe",
         Sorted(VerbLines("directory\\shell\\sfvtest", Utf8(u8"SFV 检查文件夹"), test)),
         "Directory\\Shell\\SFVTest"},
        {"SFV.File\\Shell\\CheckFile", {"sfv.file\\shell", "sfv.file\\shell|@=CheckFile"}, "SFV.File\\Shell"},
        {"SFV.File\\Shell",
         {"sfv.file", "sfv.file\\defaulticon", std::string("sfv.file\\defaulticon|@=") + kProgram},
         "SFV.File"},
    };
    for (const Case& c : cases) {
        MemoryRegistry reg;
        reg.RefuseCreate(kRoot, c.refusedKey);
        // SFVTest, SFVTestSpe, SFVCreate and CheckFile are on, so a folder verb and the
        // association come after the refused folder keys.
        ASSERT_EQ(std::nullopt, SyncShellVerbs(ShellVerbStatesOf(SettingsWith(0b010111)), kProgram, reg))
            << c.refusedKey;
        EXPECT_FALSE(reg.HasKey(kRoot, c.refusedKey)) << c.refusedKey;
        EXPECT_EQ(c.expectedBelowParent, reg.Dump(kRoot, c.parent)) << c.refusedKey;
        // Nothing went into Directory\Shell itself, and the later folder verb is complete.
        EXPECT_EQ(std::nullopt, reg.Get(kRoot, "Directory\\Shell", "")) << c.refusedKey;
        EXPECT_EQ(Sorted(VerbLines("directory\\shell\\sfvcreate", Utf8(u8"在文件夹中创建 SFV"),
                                   Command(kProgram, "-CreateSFVFile"))),
                  reg.Dump(kRoot, "Directory\\Shell\\SFVCreate"))
            << c.refusedKey;
        EXPECT_EQ(kOurs, reg.Dump(kRoot, ".sfv")) << c.refusedKey;
    }
}

TEST(SyncShellVerbs, ADefaultValueThatIsNotAStringIsAnError) {
    struct Case {
        const char* name;
        const char* key;  // its default value is not a string
        unsigned items;
        const char* absent;   // what the rest of the run would have made, if anything
        const char* present;  // what the rest of the run would have deleted
    };
    // The run reads two default values before it decides: that of .sfv, to see whose class it is,
    // and that of SFV.File\Shell, to see whether a default verb is set. The last row has no verb
    // on and still reads .sfv, because removing also depends on whose it is.
    const Case cases[] = {
        {"associating", ".sfv", 0b010000, "SFV.File\\DefaultIcon", ".sfv"},
        {"the default verb", "SFV.File\\Shell", 0b010000, "SFV.File\\Shell\\CheckFile", ".sfv"},
        {"removing", ".sfv", 0b000000, nullptr, "SFV.File"},
    };
    for (const Case& c : cases) {
        MemoryRegistry reg;
        // Gives the removing row something to delete, so that its survival shows the run ended
        // first.
        reg.MakeKey(kRoot, "SFV.File");
        reg.PutOther(kRoot, c.key, "");
        EXPECT_EQ(std::optional<std::string>("'' 的数据类型无效"),
                  SyncShellVerbs(ShellVerbStatesOf(SettingsWith(c.items)), kProgram, reg))
            << c.name;
        if (c.absent) {
            EXPECT_FALSE(reg.HasKey(kRoot, c.absent)) << c.name;
        }
        // In the second row .sfv is the run's own work: the association was made before the
        // default verb was read.
        EXPECT_TRUE(reg.HasKey(kRoot, c.present)) << c.name;
    }
}

// A quote inside the path would end the quoted program name early: here the command would start
// C:\a with -TestFile and a file of the path's choosing. The path is refused before the first
// change, so the tree still holds only its root, and the error text contains the path.
TEST(SyncShellVerbs, AProgramPathWithAQuoteIsNotRegistered) {
    MemoryRegistry reg;
    const std::optional<std::string> error =
        SyncShellVerbs(ShellVerbStatesOf(Settings{}), "C:\\a\" -TestFile \"C:\\x.sfv", reg);
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(std::string::npos, error->find("C:\\a\""));
    EXPECT_EQ(Lines{""}, reg.Dump(kRoot, ""));
}

// The option stays bare, while the program and %1 are quoted. Explorer puts the clicked item's
// path in place of %1, and without the quotes a path with spaces would arrive as several
// arguments.
TEST(ShellVerbCommand, QuotesTheProgramAndTheClickedItem) {
    EXPECT_EQ("\"C:\\Program Files\\Tarnel\\Tarnel.exe\" -TestFileS \"%1\"",
              ShellVerbCommand("C:\\Program Files\\Tarnel\\Tarnel.exe", "-TestFileS"));
}

}  // namespace
}  // namespace tarnel
