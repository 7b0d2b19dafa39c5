// The pieces of the Windows file layer that the path calls (file_system_win32.cpp) and the held
// folders (held_folder_win32.cpp) share. Windows build only.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/file_system.h"

namespace tarnel::win32 {

void SetError(IoError* error, DWORD code);
// Records the calling thread's last error and returns false, for `return Failed(error);`.
bool Failed(IoError* error);

DirEntry EntryOf(const WIN32_FIND_DATAW& data);
bool HoldsNul(const std::string& path);
bool EndsWithSeparator(const std::string& path);

// The directory search for exactly `wide` (a path in the form the wide functions take), as
// FileSystem::FindEntry describes it.
std::optional<DirEntry> FindEntryOf(const std::wstring& wide);
// The listing of the folder `wide` (ending in a backslash).
bool ListFolderOf(const std::wstring& wide, std::vector<DirEntry>* entries);

// Opens a file handle as FileSystem::Open describes it, with `flags` added to the open's
// attributes; INVALID_HANDLE_VALUE (and the error) when it fails or is no file on a disk.
HANDLE OpenFileHandle(const std::wstring& wide, Access access, Share share, Disposition disposition,
                      DWORD flags, IoError* error);
// The open file that takes over `handle`.
std::unique_ptr<OpenFile> WrapHandle(HANDLE handle);

// The volume and file index of an open handle.
std::optional<FileIdentity> IdentityOf(HANDLE handle);
// The final path of an open handle (GetFinalPathNameByHandleW, in the \\?\ form); empty when
// the system cannot tell it.
std::wstring FinalPathOf(HANDLE handle);

// A folder held by its handle (which it takes over), reached by `path` (engine form, ending in
// a backslash).
std::unique_ptr<HeldFolder> MakeHeldFolder(HANDLE handle, std::string path, IoError* error);

// The access, sharing and flags with which a folder is held: it can be listed and entered, and
// nobody can rename or delete it meanwhile.
constexpr DWORD kHeldFolderAccess = FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
constexpr DWORD kHeldFolderShare = FILE_SHARE_READ | FILE_SHARE_WRITE;

}  // namespace tarnel::win32
