// The options a console check reads from the settings file (read only).
#pragma once

#include <string>

#include "verify/verifier.h"

namespace tarnel::console {

struct CheckSettings {
    bool renameBad = false;     // "RenameRAR"
    bool makeDummy = false;     // "MakeDummyRAR"
    bool skipKnownGood = true;  // "SkipKnownGoodFiles"
    ListColors colors;          // section "Colors"
    std::string error;          // a colour value that could not be read, as the user should see it
};

CheckSettings LoadCheckSettings(const std::string& settingsPath);

}  // namespace tarnel::console
