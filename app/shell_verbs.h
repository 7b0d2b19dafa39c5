// The Explorer verbs: four on folders (check, check chosen entries, create SFV files, create
// from chosen files) and two on ".sfv" files (check, check chosen entries), each switched on and
// off by a check item of the menu "设置关联".
//
// SyncShellVerbs makes the registry match the six item states: it registers what is on and
// removes what is off, and it keeps the ".sfv" association that was there before in the value
// "SfvBac" of ".sfv", putting it back when the program's association goes. It writes the user's
// own classes (HKEY_CURRENT_USER\Software\Classes, which Windows merges into HKEY_CLASSES_ROOT),
// so a user without administrator rights can register the verbs.
//
// Keys and values, all strings, the menu text being a verb key's default value and the command
// the default value of its "Command" subkey:
//   Directory\Shell\SFVTest, SFVTestSpe, SFVCreate, SFVCreateSpe   the folder verbs
//   .sfv                 default "SFV.File", "SfvBac" the earlier default (not empty, not ours)
//   SFV.File\DefaultIcon  the program's path (its first icon)
//   SFV.File\Shell        default: the default verb, "CheckFile" or "CheckSFile"
//   SFV.File\Shell\CheckFile, CheckSFile                            the file verbs
// A command is: "<program path>" <switch> "%1". Every text here is UTF-8, the Registry's form, so
// the program's path is handed in UTF-8 too and reaches the registry with all its characters.
//
// Running it twice in a row changes nothing the second time; since it runs at every start of
// the main window, the commands always name the program's current location. Runs on the window
// thread of the main window only, never in a creation run.
#pragma once

#include <optional>
#include <string>

#include "app/registry.h"

namespace tarnel {

struct Settings;

// The root the verbs are written under.
constexpr RegistryRoot kShellVerbsRoot = RegistryRoot::UserClasses;

// The six check items, in the order the registration handles them.
enum class ShellVerbItem {
    DovelFolder1,                // "SFV 检查文件夹": Directory\Shell\SFVTest, -TestFolder
    DovelSpecifikinFolder1,      // Directory\Shell\SFVTestSpe, -TestFolderS
    CreateSFVinFolder1,          // Directory\Shell\SFVCreate, -CreateSFVFile
    CreateSpecifikSFVinFolder1,  // Directory\Shell\SFVCreateSpe, -CreateSFVFileS
    CheckSFVFile1,               // SFV.File\Shell\CheckFile, -TestFile
    CheckSpecifikFiles1,         // SFV.File\Shell\CheckSFile, -TestFileS
};

// The six states; the defaults are those of a start without settings.
struct ShellVerbStates {
    bool DovelFolder1 = true;
    bool DovelSpecifikinFolder1 = false;
    bool CreateSFVinFolder1 = true;
    bool CreateSpecifikSFVinFolder1 = false;
    bool CheckSFVFile1 = false;
    bool CheckSpecifikFiles1 = false;
};

ShellVerbStates ShellVerbStatesOf(const Settings& settings);
// The item's state in the settings (its menu check mark).
bool& ShellVerbItemState(Settings& settings, ShellVerbItem item);

// The command a verb runs: a double quote, the program path, a double quote, a blank, the
// switch, a blank, and "%1" in double quotes.
std::string ShellVerbCommand(const std::string& programPath, const std::string& option);

// Brings the registry in line with `states` for the program at `programPath` (its full path).
// Sets the registry's root to kShellVerbsRoot and leaves no key open. nullopt when done; else
// the message of the failure that ended it ("无法设置数据为 '%s'" for a value that could not be
// written, "'%s' 的数据类型无效" for a default value of ".sfv", "SfvBac" or "SFV.File\Shell" that
// is not a string), the registry then partly updated; the next run starts again from the
// folder verbs. A key that cannot be opened or created only skips its values and those of the
// keys below it. A program path holding a double quote could not be quoted in a command: nothing
// is written and the message says so.
// Cost: a few dozen registry calls.
std::optional<std::string> SyncShellVerbs(const ShellVerbStates& states, const std::string& programPath,
                                          Registry& registry);

// AssOnFolders1Click for one of the six items: inverts its state and runs SyncShellVerbs; the
// result is SyncShellVerbs'. The window then shows a message in an error box and saves the
// settings in either case.
std::optional<std::string> AssOnFolders1Click(Settings& settings, ShellVerbItem item,
                                              const std::string& programPath, Registry& registry);

}  // namespace tarnel
