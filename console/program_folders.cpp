#include "console/program_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

#include "console/native_path.h"
#include "platform/file_system.h"
#include "settings/settings.h"

namespace tarnel::console {

namespace {

bool IsAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

// The home folder: $HOME when it is an absolute path, else the password database's entry of the
// user; nothing when neither names one (a relative HOME would put the files wherever the program
// happens to run, an empty one at the root).
std::optional<std::string> HomeFolder() {
    const char* home = std::getenv("HOME");
    if (IsAbsolute(home)) return std::string(home);
    const passwd* user = getpwuid(getuid());
    if (user != nullptr && IsAbsolute(user->pw_dir)) return std::string(user->pw_dir);
    return std::nullopt;
}

// $variable when it holds an absolute path (the XDG rule: a relative one is ignored), else the
// home folder followed by `fallback`.
std::optional<std::string> XdgFolder(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    if (IsAbsolute(value)) return std::string(value);
    const std::optional<std::string> home = HomeFolder();
    if (!home) return std::nullopt;
    return *home + (home->back() == '/' ? "" : "/") + fallback;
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

std::optional<ProgramFolders> FindProgramFolders(const std::string& executableFolder,
                                                 const std::string& settingsOption, std::string* problem) {
    ProgramFolders folders;
    const std::string beside = executableFolder + kSettingsFileName;
    folders.portable = !executableFolder.empty() && FileExists(beside);
    if (folders.portable) {
        folders.settingsFile = beside;
        folders.recordsParent = executableFolder;
    } else {
        const std::optional<std::string> config = XdgFolder("XDG_CONFIG_HOME", ".config");
        const std::optional<std::string> state = XdgFolder("XDG_STATE_HOME", ".local/state");
        if (!config || !state) {
            *problem = "no home folder: HOME is unset, empty or relative, and the password database names none "
                       "(set HOME, or XDG_CONFIG_HOME and XDG_STATE_HOME, to an absolute path)";
            return std::nullopt;
        }
        folders.configFolder = *config + "/tarnel";
        // Absolute paths: these never need the current folder.
        folders.settingsFile = ToEnginePath(folders.configFolder + "/" + kSettingsFileName).value_or("");
        folders.recordsParent = ToEnginePath(*state + "/tarnel/").value_or("");
    }
    if (!settingsOption.empty()) {
        std::string reason;
        const std::optional<std::string> settingsFile = ToEnginePath(settingsOption, &reason);
        if (!settingsFile) {
            *problem = settingsOption + ": " + reason;
            return std::nullopt;
        }
        folders.settingsFile = *settingsFile;
    }
    return folders;
}

void MakeProgramFolders(const ProgramFolders& folders) {
    if (folders.portable) return;
    MakeNativeFolders(folders.configFolder);
    MakeNativeFolders(ToNativePath(folders.recordsParent));
}

}  // namespace tarnel::console
