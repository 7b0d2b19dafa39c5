// Marker files beside checked files, and the in-use test of an SFV file.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/file_system.h"

namespace tarnel {

constexpr const char* kMissingSuffix = "_MISSING";
constexpr const char* kBadSuffix = "_BAD_OR_INCOMPLETE";

// True when the file exists and cannot be opened for reading with no sharing at all (another
// process has it open, or access is denied); false for a pipe, socket or device, which is no
// file, and for a path that names no entry of its folder ("con.sfv", or the bare "CON", on
// Windows). `why`, when given, gets the failed open's error. The exclusive handle is closed at
// once, or, with `forReading` and where the platform can share it again at once
// (OpenFile::ShareReads), handed out there for the file's read, so the file is opened once (else
// `forReading` stays empty and the reader opens the path).
bool SfvFileInUse(const std::string& path, IoError* why = nullptr,
                  std::unique_ptr<OpenFile>* forReading = nullptr);

// Creates an empty marker file. A name that is taken already is left as it is (never truncated
// or replaced), so a renamed bad file under the marker's name keeps its contents.
// False when the marker could not be created and no file of that name exists.
bool CreateMarkerFile(const std::string& path);
// The same for the marker `name` of a held folder; a link planted under the name is never
// followed.
bool CreateMarkerFile(HeldFolder& folder, const std::string& name);

// Removes the marker `name` of a held folder when it is a file there (never a folder); true when
// one was removed.
bool RemoveMarkerFile(HeldFolder& folder, const std::string& name);

// Renames the bad file `name` of a held folder to its marker's name, only while `name` is still
// the file `judged` (the file the verdict was about) and never over an existing file. Empty
// when it was renamed or nothing needed saying; otherwise the words for a file that another
// took the place of, for the row.
std::string RenameBadFile(HeldFolder& folder, const std::string& name, const std::optional<FileIdentity>& judged);

}  // namespace tarnel
