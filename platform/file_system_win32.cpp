// The file layer on Windows: the Win32 wide functions. Paths and names are the engine's text
// (UTF-8, platform/wtf8.h) and are turned into UTF-16 here; long absolute paths go through the \\?\ form,
// so a set at any depth is read, listed and written.
#include <windows.h>
// <windows.h> renames these to their A forms; in this file they are the interface's own methods.
#undef DeleteFile
#undef ReplaceFile

#include <algorithm>
#include <string>

#include "platform/file_parts_win32.h"
#include "platform/file_system.h"
#include "platform/wide_text_win32.h"

namespace tarnel {
namespace win32 {
namespace {

std::string SystemMessage(DWORD code) {
    std::string text = SystemErrorWords(code);
    if (!text.empty() && text.back() == '.') text.pop_back();
    if (text.empty()) text = "Error " + std::to_string(code);
    return text;
}

FileTime ToFileTime(const FILETIME& time) {
    return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// The listing's attributes, with the reparse-point bit kept only for links (junctions, mount
// points, symbolic links): Windows' own other reparse points, such as folders whose files a cloud
// service keeps, are ordinary folders to the scans. A tag of no known kind (Wine gives none)
// counts as a link, so a scan never follows it.
uint32_t ListedAttributes(const WIN32_FIND_DATAW& data) {
    const DWORD tag = data.dwReserved0;
    const bool link = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
                      (IsReparseTagNameSurrogate(tag) || !IsReparseTagMicrosoft(tag));
    return link ? data.dwFileAttributes : data.dwFileAttributes & ~kAttrReparsePoint;
}

}  // namespace

void SetError(IoError* error, DWORD code) {
    if (error) {
        error->code = code;
        error->text = SystemMessage(code);
    }
}

// Records the calling thread's last error and returns false, for `return Failed(error);`.
bool Failed(IoError* error) {
    SetError(error, GetLastError());
    return false;
}

DirEntry EntryOf(const WIN32_FIND_DATAW& data) {
    DirEntry entry;
    entry.name = EngineFromWide(data.cFileName);
    entry.attributes = ListedAttributes(data);
    entry.size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    entry.lastWrite = ToFileTime(data.ftLastWriteTime);
    entry.creation = ToFileTime(data.ftCreationTime);
    return entry;
}

// A path holding a NUL byte would reach the system cut short, as the name of another file.
bool HoldsNul(const std::string& path) { return path.find('\0') != std::string::npos; }

bool EndsWithSeparator(const std::string& path) {
    return !path.empty() && (path.back() == '\\' || path.back() == '/');
}

namespace {

// Refuses a path holding a NUL byte: records the error and returns true.
bool RefusedNul(const std::string& path, IoError* error) {
    if (!HoldsNul(path)) return false;
    SetError(error, ERROR_INVALID_NAME);
    return true;
}

// The last element of a path in the engine's syntax (after its last backslash, slash or colon).
std::string LastElementOf(const std::string& path) {
    const size_t cut = path.find_last_of("\\/:");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

uint64_t FileIndexOf(const BY_HANDLE_FILE_INFORMATION& info) {
    return (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
}

// The stamp of an open handle's file: its volume and index, size and last-write time (Windows
// keeps no change time that the engine compares).
std::optional<FileStamp> StampOfHandle(HANDLE handle, BY_HANDLE_FILE_INFORMATION* info) {
    if (!GetFileInformationByHandle(handle, info)) return std::nullopt;
    FileStamp stamp;
    stamp.identity = FileIdentity{info->dwVolumeSerialNumber, FileIndexOf(*info)};
    const bool folder = (info->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    stamp.size = folder ? 0 : (static_cast<uint64_t>(info->nFileSizeHigh) << 32) | info->nFileSizeLow;
    stamp.lastWrite = ToFileTime(info->ftLastWriteTime);
    return stamp;
}

// What a path's attributes alone show of the file: no identity.
FoundEntry FoundByAttributes(std::string name, const WIN32_FILE_ATTRIBUTE_DATA& data) {
    FoundEntry found;
    found.entry.name = std::move(name);
    found.entry.attributes = data.dwFileAttributes;
    const bool folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    found.entry.size = folder ? 0 : (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    found.entry.lastWrite = ToFileTime(data.ftLastWriteTime);
    found.entry.creation = ToFileTime(data.ftCreationTime);
    found.stamp.size = found.entry.size;
    found.stamp.lastWrite = found.entry.lastWrite;
    return found;
}

// Opens a file or folder for no access at all (nothing is read, and no other opener is kept
// out), links followed; backup semantics let a folder open too.
HANDLE OpenForNoAccess(const std::wstring& path) {
    return CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

class Win32OpenFile final : public OpenFile {
public:
    explicit Win32OpenFile(HANDLE handle) : handle_(handle) {}
    ~Win32OpenFile() override { Close(nullptr); }

    std::optional<size_t> Read(void* buffer, size_t size, IoError* error) override {
        auto* bytes = static_cast<char*>(buffer);
        size_t done = 0;
        while (done < size) {
            const DWORD want = static_cast<DWORD>(std::min<size_t>(size - done, 0x40000000u));
            DWORD got = 0;
            if (!ReadFile(handle_, bytes + done, want, &got, nullptr)) {
                // Bytes already read are handed out; the error comes back on the next call.
                if (done > 0) break;
                SetError(error, GetLastError());
                return std::nullopt;
            }
            if (got == 0) break;
            done += got;
        }
        return done;
    }

    // ReadFile at an offset; the I/O manager keeps calls on one synchronous handle apart.
    std::optional<size_t> ReadAt(uint64_t offset, void* buffer, size_t size, IoError* error) override {
        auto* bytes = static_cast<char*>(buffer);
        size_t done = 0;
        while (done < size) {
            const DWORD want = static_cast<DWORD>(std::min<size_t>(size - done, 0x40000000u));
            const uint64_t at = offset + done;
            OVERLAPPED where{};
            where.Offset = static_cast<DWORD>(at);
            where.OffsetHigh = static_cast<DWORD>(at >> 32);
            DWORD got = 0;
            if (!ReadFile(handle_, bytes + done, want, &got, &where)) {
                const DWORD code = GetLastError();
                if (code == ERROR_HANDLE_EOF || done > 0) break;
                SetError(error, code);
                return std::nullopt;
            }
            if (got == 0) break;
            done += got;
        }
        return done;
    }

    bool Seek(uint64_t offset, IoError* error) override {
        LARGE_INTEGER to;
        to.QuadPart = static_cast<LONGLONG>(offset);
        if (SetFilePointerEx(handle_, to, nullptr, FILE_BEGIN)) return true;
        return Failed(error);
    }

    bool Write(const void* buffer, size_t size, IoError* error) override {
        const auto* bytes = static_cast<const char*>(buffer);
        size_t done = 0;
        while (done < size) {
            const DWORD want = static_cast<DWORD>(std::min<size_t>(size - done, 0x40000000u));
            DWORD put = 0;
            if (!WriteFile(handle_, bytes + done, want, &put, nullptr)) return Failed(error);
            if (put == 0) {
                SetError(error, ERROR_WRITE_FAULT);
                return false;
            }
            done += put;
        }
        return true;
    }

    std::optional<FileStamp> Stamp(IoError* error) override {
        BY_HANDLE_FILE_INFORMATION info;
        const std::optional<FileStamp> stamp =
            handle_ != INVALID_HANDLE_VALUE ? StampOfHandle(handle_, &info) : std::nullopt;
        if (!stamp) SetError(error, handle_ != INVALID_HANDLE_VALUE ? GetLastError() : ERROR_INVALID_HANDLE);
        return stamp;
    }

    bool Close(IoError* error) override {
        if (handle_ == INVALID_HANDLE_VALUE) return true;
        const HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return CloseHandle(handle) ? true : Failed(error);
    }

private:
    HANDLE handle_;
};

}  // namespace

HANDLE OpenFileHandle(const std::wstring& wide, Access access, Share share, Disposition disposition,
                      DWORD flags, IoError* error) {
    DWORD desired = 0;
    switch (access) {
        case Access::Read:
            desired = GENERIC_READ;
            break;
        case Access::Write:
            desired = GENERIC_WRITE;
            break;
        case Access::ReadWrite:
            desired = GENERIC_READ | GENERIC_WRITE;
            break;
    }
    DWORD share_mode = 0;
    switch (share) {
        case Share::None:
            share_mode = 0;
            break;
        case Share::Read:
            share_mode = FILE_SHARE_READ;
            break;
        case Share::ReadWrite:
            share_mode = FILE_SHARE_READ | FILE_SHARE_WRITE;
            break;
    }
    DWORD creation = OPEN_EXISTING;
    switch (disposition) {
        case Disposition::OpenExisting:
            creation = OPEN_EXISTING;
            break;
        case Disposition::CreateAlways:
            creation = CREATE_ALWAYS;
            break;
        case Disposition::CreateNew:
            creation = CREATE_NEW;
            break;
    }
    const HANDLE handle =
        CreateFileW(wide.c_str(), desired, share_mode, nullptr, creation, FILE_ATTRIBUTE_NORMAL | flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        Failed(error);
        return INVALID_HANDLE_VALUE;
    }
    // Only files on a disk are files: a device name ("NUL", "CON" in any folder), a pipe, or
    // under Wine a link to a Unix device (/dev/zero) could block a read or never end.
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        if (error) {
            error->code = ERROR_INVALID_FUNCTION;
            error->text = "Not a regular file (a pipe, socket or device)";
        }
        return INVALID_HANDLE_VALUE;
    }
    return handle;
}

std::unique_ptr<OpenFile> WrapHandle(HANDLE handle) { return std::make_unique<Win32OpenFile>(handle); }

std::optional<DirEntry> FindEntryOf(const std::wstring& wide) {
    // A missing file is told first by its attributes: under Wine that is a look at the file
    // system from the calling process, while a directory search also opens the folder
    // through Wine's server, several times the cost. Any other failure leaves the answer to
    // the search.
    WIN32_FILE_ATTRIBUTE_DATA attributes;
    if (!GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &attributes)) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::nullopt;
    }
    WIN32_FIND_DATAW data;
    const HANDLE find = FindFirstFileW(wide.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return std::nullopt;
    FindClose(find);
    return EntryOf(data);
}

bool ListFolderOf(const std::wstring& pattern, std::vector<DirEntry>* entries) {
    WIN32_FIND_DATAW data;
    const HANDLE find = FindFirstFileW(pattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) {
        // An empty folder on a drive root has no "." or "..": that is a listing, not a failure.
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    }
    do {
        entries->push_back(EntryOf(data));
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return true;
}

std::optional<FileIdentity> IdentityOf(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle, &info)) return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber,
                        (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

std::wstring FinalPathOf(HANDLE handle) {
    // Room for the longest path from the start: Wine answers a buffer too small with no length.
    std::wstring buffer(32768, L'\0');
    for (int attempt = 0; attempt < 3; ++attempt) {
        const DWORD length = GetFinalPathNameByHandleW(handle, buffer.data(), static_cast<DWORD>(buffer.size()),
                                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0) return std::wstring();
        if (length < buffer.size()) {
            buffer.resize(length);
            return buffer;
        }
        buffer.assign(length + 1, L'\0');  // too small: `length` is the size needed
    }
    return std::wstring();
}

}  // namespace win32

namespace {

using namespace win32;

class Win32FileSystem final : public FileSystem {
public:
    std::unique_ptr<OpenFile> Open(const std::string& path, Access access, Share share,
                                   Disposition disposition, IoError* error) override {
        if (RefusedNul(path, error)) return nullptr;
        const HANDLE handle = OpenFileHandle(WidePath(path), access, share, disposition, 0, error);
        if (handle == INVALID_HANDLE_VALUE) return nullptr;
        return WrapHandle(handle);
    }

    uint32_t Attributes(const std::string& path) override {
        return HoldsNul(path) ? kInvalidAttributes : GetFileAttributesW(WidePath(path).c_str());
    }

    std::optional<DirEntry> FindEntry(const std::string& path) override {
        // A directory search expands wildcards; a name holding one names no file of its own.
        // (Trail bytes of double-byte characters are 0x40 or more, so they never match here.)
        if (path.find_first_of("*?<>\"") != std::string::npos || HoldsNul(path)) return std::nullopt;
        return FindEntryOf(WidePath(path));
    }

    // The attributes first, which tell a missing file at a fraction of an open's cost under Wine;
    // then the file's own handle answers everything from one look at the file it reached. A file
    // that cannot be opened even so (a link that leads nowhere) is found by its attributes, with
    // no identity.
    std::optional<FoundEntry> LookUp(const std::string& path) override {
        if (path.find_first_of("*?<>\"") != std::string::npos || HoldsNul(path) || EndsWithSeparator(path)) {
            return std::nullopt;
        }
        const std::wstring wide = WidePath(path);
        WIN32_FILE_ATTRIBUTE_DATA attributes;
        if (!GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &attributes)) return FoundBySearch(path);
        const HANDLE handle = OpenForNoAccess(wide);
        if (handle == INVALID_HANDLE_VALUE) return FoundByAttributes(LastElementOf(path), attributes);
        BY_HANDLE_FILE_INFORMATION info;
        const std::optional<FileStamp> stamp = StampOfHandle(handle, &info);
        const bool device = GetFileType(handle) != FILE_TYPE_DISK;
        CloseHandle(handle);
        if (!stamp) return FoundByAttributes(LastElementOf(path), attributes);
        FoundEntry found;
        found.entry.name = LastElementOf(path);
        found.entry.attributes = (info.dwFileAttributes & ~kAttrReparsePoint) | (device ? kAttrDevice : 0);
        found.entry.size = stamp->size;
        found.entry.lastWrite = stamp->lastWrite;
        found.entry.creation = ToFileTime(info.ftCreationTime);
        found.stamp = *stamp;
        return found;
    }

    std::optional<FoundEntry> LookUpEntry(const std::string& path) override {
        if (path.find_first_of("*?<>\"") != std::string::npos || HoldsNul(path) || EndsWithSeparator(path)) {
            return std::nullopt;
        }
        WIN32_FILE_ATTRIBUTE_DATA attributes;
        if (GetFileAttributesExW(WidePath(path).c_str(), GetFileExInfoStandard, &attributes))
            return FoundByAttributes(LastElementOf(path), attributes);
        return FoundBySearch(path);
    }

    // A path whose attributes cannot be read for another cause than its absence (a device name,
    // under Wine a link to a Unix device) is left to the directory search, as FindEntry leaves it:
    // what it lists is found, with no identity, and the open that follows says what it is.
    std::optional<FoundEntry> FoundBySearch(const std::string& path) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::nullopt;
        const std::optional<DirEntry> listed = FindEntry(path);
        if (!listed) return std::nullopt;
        FoundEntry found;
        found.entry = *listed;
        found.entry.name = LastElementOf(path);
        found.stamp.size = listed->size;
        found.stamp.lastWrite = listed->lastWrite;
        return found;
    }

    uint64_t ListedSize(const std::string& path) override {
        // The attributes of the path name the file a directory search for it finds (nothing for
        // a wildcard or a trailing separator either), with its size, and cost far less: under
        // Wine a directory search opens the folder through Wine's server, some 0.3 ms a file,
        // which every entry of an SFV file paid for the progress total before its first row.
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (HoldsNul(path) || !GetFileAttributesExW(WidePath(path).c_str(), GetFileExInfoStandard, &data)) {
            return 0;
        }
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return 0;
        return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    }

    bool ListFolder(const std::string& folder, std::vector<DirEntry>* entries) override {
        if (HoldsNul(folder)) return false;
        std::string pattern = folder;
        if (!pattern.empty() && !EndsWithSeparator(pattern) && pattern.back() != ':') pattern += '\\';
        pattern += "*.*";
        return ListFolderOf(WidePath(pattern), entries);
    }

    bool DeleteFile(const std::string& path, IoError* error) override {
        if (RefusedNul(path, error)) return false;
        return DeleteFileW(WidePath(path).c_str()) ? true : Failed(error);
    }

    // DeleteFileW fails with a sharing violation while another handle has the file open without
    // FILE_SHARE_DELETE, as every handle of this program's writers does.
    bool DeleteUnheldFile(const std::string& path, IoError* error) override {
        if (RefusedNul(path, error)) return false;
        const DWORD attributes = GetFileAttributesW(WidePath(path).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) return Failed(error);
        if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
            SetLastError(ERROR_ACCESS_DENIED);
            return Failed(error);
        }
        return DeleteFileW(WidePath(path).c_str()) ? true : Failed(error);
    }

    bool RenameFile(const std::string& from, const std::string& to, IoError* error) override {
        if (RefusedNul(from, error) || RefusedNul(to, error)) return false;
        return MoveFileW(WidePath(from).c_str(), WidePath(to).c_str()) ? true : Failed(error);
    }

    bool ReplaceFile(const std::string& from, const std::string& to, IoError* error) override {
        if (RefusedNul(from, error) || RefusedNul(to, error)) return false;
        return MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(), MOVEFILE_REPLACE_EXISTING)
                   ? true
                   : Failed(error);
    }

    bool CreateFolder(const std::string& path, IoError* error) override {
        if (RefusedNul(path, error)) return false;
        return CreateDirectoryW(WidePath(path).c_str(), nullptr) ? true : Failed(error);
    }

    std::optional<FileIdentity> Identify(const std::string& path) override {
        // Opened for no access at all, and with backup semantics so that a folder opens too;
        // junctions and symbolic links are followed.
        if (HoldsNul(path)) return std::nullopt;
        const HANDLE handle = OpenForNoAccess(WidePath(path));
        if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
        const std::optional<FileIdentity> identity = IdentityOf(handle);
        CloseHandle(handle);
        return identity;
    }

    std::string ShortPathName(const std::string& path) override {
        if (HoldsNul(path)) return path;
        const std::wstring wide = WidePath(path);
        std::wstring buffer(MAX_PATH, L'\0');
        for (int attempt = 0; attempt < 3; ++attempt) {
            const DWORD length =
                GetShortPathNameW(wide.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
            if (length == 0) return path;
            if (length < buffer.size()) {
                buffer.resize(length);
                return EngineFromWide(WithoutLongPathPrefix(buffer));
            }
            buffer.assign(length, L'\0');  // too small: `length` includes the terminator
        }
        return path;
    }

    bool NamesIgnoreCase() override { return true; }

    // The folder itself is opened, a link on its path followed; the handle lets nobody rename
    // or delete it while it is held.
    std::unique_ptr<HeldFolder> HoldFolder(const std::string& path, IoError* error) override {
        if (RefusedNul(path, error)) return nullptr;
        const HANDLE handle = CreateFileW(WidePath(path).c_str(), kHeldFolderAccess, kHeldFolderShare, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            Failed(error);
            return nullptr;
        }
        std::string held = path;
        if (!EndsWithSeparator(held)) held += '\\';
        return MakeHeldFolder(handle, std::move(held), error);
    }
};

}  // namespace

bool ColonEndsElement(std::string_view /*path*/, size_t /*at*/) { return true; }

// NTFS and FAT hold names of up to 255 UTF-16 code units.
bool NameFitsFileSystem(std::string_view name) { return WideFromEngine(name).size() <= 255; }

FileSystem& PlatformFileSystem() {
    static Win32FileSystem instance;
    return instance;
}

bool ParallelReadsPay() { return false; }

// Under Wine lookups from several threads are served one at a time.
int ReadAheadThreads() { return 0; }

bool NamesKeepTrailingBlanks() { return false; }

}  // namespace tarnel
