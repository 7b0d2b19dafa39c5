// Creating the temporary file that a whole-file rewrite writes before it takes the target's
// name (records, settings, SFV files).
//
// The file is always one this call created: it is opened create-new, so a file or a link that
// someone placed under the name is never opened, truncated or written through. A taken name is
// first tried as a leftover of a killed run: a regular file no handle holds (every writer of the
// program holds its file while it writes it, FileSystem::DeleteUnheldFile) is removed and its name
// taken; a held one, a folder or a link moves on to the next name of the series ("name",
// "name-2", "name-3", ...), which goes on far past any count of leftovers.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace tarnel {

struct FreshFile {
    std::unique_ptr<OpenFile> file;  // open for writing; null when none could be created
    std::string path;                // its path
};

// Creates a new, empty file for writing at `stem` or the first free name after it, skipping
// the name `avoid` (byte for byte: a name the caller means to give the file afterwards). On
// failure `file` is null and `error` holds the reason: the failure of the first name that could
// not be created for another reason than being taken, or words saying that every name of the
// series is held or no file.
FreshFile CreateFreshFile(const std::string& stem, Share share, IoError* error,
                          const std::string& avoid = {});

// The same in the held `folder`, by the bare names of the series of `stemName` (skipping
// `avoidName`): made there whatever the folder's path leads to by now. `path` is the folder's
// path and the name.
FreshFile CreateFreshFileIn(HeldFolder& folder, const std::string& stemName, Share share, IoError* error,
                            const std::string& avoidName = {});

// True when `name` is a name of the series of `stemName` ("~tarnel-sfv", "~tarnel-sfv-2", ...).
bool IsFreshFileName(std::string_view name, std::string_view stemName);

// Removes every file of the series of `stemName` in the held `folder` that no handle holds:
// what killed runs left there. One listing of the folder.
void RemoveUnheldFreshFiles(HeldFolder& folder, std::string_view stemName);

}  // namespace tarnel
