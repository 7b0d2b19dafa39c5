// The pieces of the POSIX file layer that the path calls (file_system_posix.cpp) and the held
// folders (held_folder_posix.cpp) share. POSIX build only.
#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/file_system.h"

namespace tarnel::posix {

void SetError(IoError* error, int code, std::string text);
void SetErrno(IoError* error, int code);

// FILETIME of a time in seconds and nanoseconds since the Unix epoch.
FileTime ToFileTime(int64_t seconds, int64_t nanoseconds);

// The directory entry `name` of the folder `dirFd` names (AT_FDCWD: a path), a dangling link
// included, shaped as a Windows listing gives it; nullopt when nothing has the name.
std::optional<DirEntry> EntryAt(int dirFd, const char* name);
// The attribute word of what `name` names, links followed; kInvalidAttributes when nothing.
uint32_t AttributesAt(int dirFd, const char* name);
// The identity of what `name` names, a link followed when `follow` is set.
std::optional<FileIdentity> IdentityAt(int dirFd, const char* name, bool follow);
// The identity of an open descriptor.
std::optional<FileIdentity> IdentityOf(int fd);

// Opens the file `name` relative to `dirFd` as FileSystem::Open describes: regular files only,
// share modes as advisory locks. With `noLinks` the last element is never a link (O_NOFOLLOW).
std::unique_ptr<OpenFile> OpenAt(int dirFd, const char* name, Access access, Share share,
                                 Disposition disposition, bool noLinks, IoError* error);

// Lists the folder open as `dirFd` (the descriptor is left open); false when it cannot be read.
// With `kindsOnly` (HeldFolder::ListKinds) only the entries the listing cannot type are looked at.
bool ListAt(int dirFd, std::vector<DirEntry>* entries, bool kindsOnly = false);

// Renames `from` to `to` (each relative to its folder descriptor) without ever replacing `to`:
// renameat2 with RENAME_NOREPLACE, or where the file system lacks it a new link and the removal
// of the old one.
bool RenameNoReplaceAt(int fromDir, const char* from, int toDir, const char* to, IoError* error);

// Removes the regular file `name` relative to `dirFd` only when no handle holds it: it takes the
// file's flock without waiting (a writer of this program holds one from just after it created the
// file until it is done with it), and `name` must still name the file locked when it is unlinked.
// Links and anything but a regular file are refused.
bool DeleteUnheldAt(int dirFd, const char* name, IoError* error);

// Where the last element of a native path lies: the folder (a descriptor; AT_FDCWD for a path
// the kernel takes whole) and the name in it. A path of PATH_MAX bytes or more, which the
// kernel refuses, is walked from the root one folder at a time, links on the way followed as
// the kernel would; a path ending in '/' names its folder as ".".
class PathAt {
public:
    explicit PathAt(const std::string& native);
    ~PathAt();
    PathAt(const PathAt&) = delete;
    PathAt& operator=(const PathAt&) = delete;

    // False when a folder on the way could not be opened; error() tells why.
    bool Reached() const { return error_ == 0; }
    int error() const { return error_; }
    int dir() const { return dir_; }
    const char* name() const { return name_.c_str(); }

private:
    int dir_;
    int owned_ = -1;
    int error_ = 0;
    std::string name_;
};

// A folder held by its descriptor (which it takes over), reached by `path` (engine form, ending
// in a backslash).
std::unique_ptr<HeldFolder> MakeHeldFolder(int fd, std::string path, IoError* error);

}  // namespace tarnel::posix
