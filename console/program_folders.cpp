/*
 * Decides between portable and installed use by looking for a settings file beside the executable,
 * then derives the folders from that. FindProgramFolders only looks, so it can serve a command
 * that must leave the disk alone; MakeProgramFolders acts on its result later. Engine and native
 * paths are mixed here: mkdir needs the native form.
 */
#include "console/program_folders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "console/native_path.h"
#include "platform/file_system.h"
#include "settings/settings.h"

namespace tarnel::console {

namespace {

// $variable when it holds an absolute path (the XDG rule: a relative one is ignored), else
// $HOME followed by `fallback`.
std::string XdgFolder(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] == '/') return value;
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr && home[0] != '\0' ? home : "/") + "/" + fallback;
}

// The native folder and every missing folder above it, as mkdir -p does.
void MakeNativeFolders(const std::string& folder) {
    // Starting at 1 skips the leading slash: "/a/b" makes "/a", then "/a/b". A closing slash only
    // repeats the last folder, which EEXIST lets pass. Any other error ends the walk without a
    // report, as the deeper folders need this one.
    for (size_t at = 1; at <= folder.size(); ++at) {
        if (at == folder.size() || folder[at] == '/') {
            const std::string part = folder.substr(0, at);
            if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return;
        }
    }
}

}  // namespace

ProgramFolders FindProgramFolders(const std::string& executableFolder, const std::string& settingsOption) {
    ProgramFolders folders;
    const std::string beside = executableFolder + kSettingsFileName;
    folders.portable = FileExists(beside);
    if (folders.portable) {
        folders.settingsFile = beside;
        folders.recordsParent = executableFolder;
    } else {
        folders.configFolder = XdgFolder("XDG_CONFIG_HOME", ".config") + "/tarnel";
        folders.settingsFile = ToEnginePath(folders.configFolder + "/" + kSettingsFileName);
        folders.recordsParent = ToEnginePath(XdgFolder("XDG_STATE_HOME", ".local/state") + "/tarnel/");
    }
    // Set last, so the option replaces either default, while `portable` and the records' folder
    // stay as decided above.
    if (!settingsOption.empty()) folders.settingsFile = ToEnginePath(settingsOption);
    return folders;
}

void MakeProgramFolders(const ProgramFolders& folders) {
    if (folders.portable) return;
    MakeNativeFolders(folders.configFolder);
    MakeNativeFolders(ToNativePath(folders.recordsParent));
}

}  // namespace tarnel::console
