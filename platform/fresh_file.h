// Creating the temporary file that a whole-file rewrite writes before it takes the target's
// name (records, settings, SFV files).
//
// The file is always one this call created: it is opened create-new, so a file or a link that
// someone placed under the name is never opened, truncated or written through; a taken name
// moves on to the next of a short series ("name", "name-2", "name-3", ...).
#pragma once

#include <memory>
#include <string>

#include "platform/file_system.h"

namespace tarnel {

struct FreshFile {
    std::unique_ptr<OpenFile> file;  // open for writing; null when none could be created
    std::string path;                // its path
};

// Creates a new, empty file for writing at `stem` or the first free name after it, skipping
// the name `avoid` (byte for byte: a name the caller means to give the file afterwards). On failure `file` is
// null and `error` holds the reason: the failure of the first name that was free, or "in use" when all were
// taken.
FreshFile CreateFreshFile(const std::string& stem, Share share, IoError* error,
                          const std::string& avoid = {});

}  // namespace tarnel
