// Where the Windows program keeps its settings file "Dovel.dat" and its known-good records
// (the folder "Progress").
//
// Portable use: beside the executable, when the settings file stands there or the folder can be
// written (a copy unpacked anywhere, a USB stick). Otherwise (a program installed in a folder the
// user cannot write, such as Program Files) in the user's own "%APPDATA%\Tarnel\", made on first
// use: the rule the console program follows with its XDG folders. The manifest asks for no
// virtualisation, so a write beside an installed program fails instead of being redirected.
#pragma once

#include <string>

namespace tarnel::win32 {

struct DataFolder {
    bool portable = true;
    std::string folder;  // engine path ending in a backslash
};

// Looks at the executable's folder (a probe file, removed at once, tells whether it can be
// written) and makes "%APPDATA%\Tarnel" when that is the folder. When the user's application
// data folder cannot be found, the executable's folder it is.
DataFolder FindDataFolder();

}  // namespace tarnel::win32
