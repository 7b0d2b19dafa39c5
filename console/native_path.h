// Conversion between native Linux paths and the Windows syntax the engine works in: drive Z:
// is the root, so "/home/a/x.sfv" is "Z:\home\a\x.sfv".
#pragma once

#include <string>

namespace tarnel::console {

// Drops "." elements and doubled slashes; a path holding ".." (or naming the current folder) is
// resolved by the file system, so that the last element is a real name.
std::string CleanNativePath(const std::string& path);
// Cleans `path`, makes it absolute (against the current folder) and writes it in Windows syntax.
std::string ToEnginePath(const std::string& nativePath);
// The native form of an engine path; a path without the Z: drive comes back unchanged.
std::string ToNativePath(const std::string& enginePath);
// The folder of the running executable, in engine syntax, ending in a backslash.
std::string ProgramFolder();

}  // namespace tarnel::console
