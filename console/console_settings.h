// The settings a console run reads: the settings file through the one key table (read only; the
// console never writes it), with what the user should hear about it.
#pragma once

#include <string>
#include <vector>

#include "settings/settings.h"

namespace tarnel::console {

struct ConsoleSettings {
    Settings values;
    // One line each: a file that exists but cannot be read (named by its native path), and every
    // colour value that is neither a name nor an integer.
    std::vector<std::string> problems;
};

// "IncludeFile" may be a native path ("/home/me/notes.nfo") or the engine's form.
// `overrides` stand in for the file's values of their keys (the file is not written).
ConsoleSettings LoadConsoleSettings(const std::string& settingsPath,
                                    const std::vector<SettingOverride>& overrides = {});

}  // namespace tarnel::console
