// What the main window and the creation window both ask of the system: their font, the folder of
// the program, and the platform family.
#pragma once

#include <windows.h>

#include <string>

namespace tarnel::win32 {

// The SimSun ("宋体") font in the GB2312 character set, `height` pixels high; the caller deletes it.
HFONT SongTiFont(int height, int weight);

// The folder of the running executable, ending in a backslash (empty when it cannot be found).
std::string ExecutableFolder();

// True on the NT family, and when the version cannot be asked.
bool PlatformIsNt();

}  // namespace tarnel::win32
