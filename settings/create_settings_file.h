// The creation run's settings read from the settings file: the key table's load and its
// projection CreationSettingsOf (settings/settings.h).
#pragma once

#include <string>

#include "create/create_settings.h"

namespace tarnel {

// Reads the settings; a missing file or key gives the default. A file that exists but cannot be
// read gives the defaults and the platform's words in `error`.
CreateSettings LoadCreateSettings(const std::string& settingsPath, std::string* error = nullptr);

}  // namespace tarnel
