// The creation run's settings read from the settings file: the key table's load and its
// projection CreationSettingsOf (settings/settings.h).
#pragma once

#include <string>

#include "create/create_settings.h"

namespace tarnel {

// Reads the settings; a missing file or key gives the default. A file that exists but cannot be
// read (or is too large, IniFile::kMaxFileSize) gives the defaults and the platform's words in
// `error`. A "DefaultFileName" that is not a plain file name (IsPlainFileName: a separator, a
// drive or ".." would put the SFV file outside the folder it lists) is refused: it is left
// empty, so each SFV file is named after its files, and `error` says why.
CreateSettings LoadCreateSettings(const std::string& settingsPath, std::string* error = nullptr);

}  // namespace tarnel
