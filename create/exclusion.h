// Which files of a folder go into its SFV file: every plain file except SFV files and, unless
// the user picks by hand, the file types the exclusion list names.
//
// The exclusion list is one free text of type tokens, "#?" followed by an extension, such as
// "#?.DIZ#?.NFO". It is never split: a file is excluded when its own token occurs anywhere in
// the text as a substring, compared byte for byte. So separators between tokens do no harm, a
// type written in another form ("*.txt") has no effect, an extension that begins an excluded
// one is excluded too (".TX" by "#?.TXT"), and a name without extension (token "#?") is always
// excluded.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace tarnel {

// The exclusion setting's default.
extern const char* const kDefaultExcludeTypes;

// The name of the temporary file the SFV writer writes beside an SFV file ("~tarnel-sfv", then
// the names of its series, platform/fresh_file.h): never listed in an SFV file.
extern const char* const kPendingSfvName;

// The part of `name` from its last dot to the end, dot included, when that dot comes after every
// backslash and colon; otherwise empty.
std::string FileExtension(std::string_view name);

// "#?" followed by the upper-cased extension of `name` ("#?" alone without extension).
std::string TypeToken(std::string_view name);

// The list a run tests against: the setting upper-cased (ASCII letters only) and "#?.SFV".
std::string BuildExcludeList(std::string_view excludeTypes);

// True when the type token of `name` occurs in `excludeList`.
bool IsExcludedType(std::string_view name, std::string_view excludeList);

// The bare names of the files in `folder` (a full path ending in a backslash) that go into its
// SFV file, in listing order: never an SFV file nor a temporary file of the SFV writer (one a
// killed run left, or another run's); with `pickByHand` every other file, otherwise
// those whose type is not excluded. Folders, "." and ".." are left out; a folder that cannot be
// listed gives nothing. One directory listing.
std::vector<std::string> CollectFolderFiles(const std::string& folder, bool pickByHand,
                                            std::string_view excludeList);
// The same from the listing of the held `folder`.
std::vector<std::string> CollectFolderFiles(HeldFolder& folder, bool pickByHand,
                                            std::string_view excludeList);

}  // namespace tarnel
