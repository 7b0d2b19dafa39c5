// Where the console program keeps its settings file and its known-good records.
//
// Portable use: when the settings file stands beside the executable, both live there, as in the
// Windows program (the records in "Progress" beside it). Installed use: otherwise the settings
// file is $XDG_CONFIG_HOME/tarnel/Dovel.dat (default ~/.config/tarnel/) and the records live in
// $XDG_STATE_HOME/tarnel/Progress (default ~/.local/state/tarnel/; ~ is $HOME when absolute, else
// the password database's home folder of the user); nothing is ever written
// beside an installed program. --settings FILE names another settings file and leaves the
// records where the rule above puts them.
#pragma once

#include <optional>
#include <string>

namespace tarnel::console {

struct ProgramFolders {
    bool portable = false;
    std::string settingsFile;   // engine path
    std::string recordsParent;  // engine path ending in a backslash; the records are in "Progress"
    std::string configFolder;   // native; installed use only: where the settings file is looked for
};

// `executableFolder` is an engine path ending in a backslash (empty when unknown: the program then
// runs as installed); `settingsOption` the native path of --settings, or empty. Reads the
// environment and looks for the settings file; creates nothing. The home folder is $HOME when it
// is absolute, else the user's entry in the password database. Nothing, with the reason in
// `problem`, when a folder cannot be named: no home folder where the XDG variables name none, or
// a relative --settings path while the current folder has no name.
std::optional<ProgramFolders> FindProgramFolders(const std::string& executableFolder,
                                                 const std::string& settingsOption, std::string* problem);

// Makes the folders of installed use that do not exist yet (the configuration folder and the
// records' parent), so that the first run finds them. A portable program makes nothing here.
void MakeProgramFolders(const ProgramFolders& folders);

}  // namespace tarnel::console
