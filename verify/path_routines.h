// Path routines shared by the check side and the creation run. Paths are in Windows syntax
// (backslashes, a drive with a colon); splitting steps over double-byte characters.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/file_system.h"  // DirEntry

namespace tarnel {

enum class EntryKind { Skip, Folder, LinkedFolder, File };

// What a directory-listing entry is: skip (an invalid listing, an empty name, "." or ".."),
// folder (valid attributes with the directory bit), linked folder (a folder that also carries
// the reparse-point bit: a junction or a symbolic link to a folder), or file (everything else,
// hidden and system files and links to files included). `attributes` is the listing's attribute
// word; all bits set means it gave none. The recursive scans enter a linked folder only once
// FolderWalk has found that it leads to a folder they have not entered, so a link back up the
// tree cannot make them run without end.
EntryKind ClassifyEntry(bool listingValid, uint32_t attributes, const std::string& name);

// True when `name` can be one element of a path in the engine's syntax: not empty, no backslash
// and no slash outside double-byte characters (on Windows no listed name has either; on POSIX
// a name may hold a backslash, which the engine would read as a separator).
bool IsWritableName(const std::string& name);

// True when `name` can name a file of its own folder: a writable name without a colon (a drive or
// a Windows stream) that is not made of dots and blanks alone ("." and ".." name folders, and
// Windows drops dots and blanks at the end of a name).
bool IsPlainFileName(const std::string& name);

// The entry of its folder that `path` names: the one a directory search finds when its name is the
// path's last element (letter case aside) or that element is a short name ("~"); nullopt when
// nothing is found or the search answers with another name (a device such as "con.sfv" on
// Windows, which is no entry of the folder). One directory lookup.
std::optional<DirEntry> FolderEntry(const std::string& path);

// The last element of `path` (after its last backslash, or a colon that ends an element on this
// platform, see LastSeparator) as the file system stores it: a short 8.3 name comes back in its
// long form. A path that names no entry of its folder (FolderEntry) gives its last element
// unchanged. One directory lookup.
std::string LongFileName(const std::string& path);

// A folder path whose elements may be 8.3 short names, in long form ("C:\PROGRA~1\" gives
// "C:\Program Files\"), ending in a backslash. Returned unchanged when it holds no "~", and
// when the rebuilt path is not an existing folder. One lookup per element.
std::string ExpandLongPath(const std::string& path);

// True when the path has valid attributes with the directory bit (16) set.
bool FolderExists(const std::string& path);

}  // namespace tarnel
