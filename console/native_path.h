// Conversion between native Linux paths and the Windows syntax the engine works in: drive Z:
// is the root, so "/home/a/x.sfv" is "Z:\home\a\x.sfv".
#pragma once

#include <optional>
#include <string>

namespace tarnel::console {

// Drops "." elements and doubled slashes; a path holding ".." (or naming the current folder) is
// resolved by the file system, so that the last element is a real name. A relative path that the
// file system cannot resolve stays relative ("" for the current folder).
std::string CleanNativePath(const std::string& path);
// Cleans `path`, makes it absolute (against the current folder) and writes it in Windows syntax.
// Nothing when it cannot be made absolute, with the reason in `reason`: an empty path, or a
// relative one while the current folder has no name the system can give (it was deleted, or its
// path is longer than the system gives). A path that cannot be resolved never becomes the root.
std::optional<std::string> ToEnginePath(const std::string& nativePath, std::string* reason = nullptr);
// The native form of an engine path; a path without the Z: drive, or with nothing after it,
// comes back unchanged.
std::string ToNativePath(const std::string& enginePath);
// The folder of the running executable, in engine syntax, ending in a backslash; empty when the
// system does not say where the executable is.
std::string ProgramFolder();

}  // namespace tarnel::console
