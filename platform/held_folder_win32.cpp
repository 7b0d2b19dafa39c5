// Held folders on Windows: a handle of the folder opened without following a reparse point,
// shared for reading and writing but not for deletion, so that no Windows program renames or
// deletes the folder while it is held. Every file or subfolder a call reaches is opened relative
// to that handle (NtCreateFile with the folder as its root directory, so no path is looked up
// again), a subfolder is taken only when its final path lies in this folder, and renames and
// deletions go through the file's own handle (SetFileInformationByHandle). Names are looked up
// as Windows looks up the last element of a classic path: blanks and dots at the end dropped.
#include <windows.h>
#include <winternl.h>
// <windows.h> renames these to their A forms; here they are the held folder's methods.
#undef DeleteFile

#include <cstring>
#include <utility>
#include <vector>

#include "platform/file_parts_win32.h"
#include "platform/file_system.h"
#include "platform/wide_text_win32.h"

namespace tarnel::win32 {
namespace {

// A name of one folder entry: not empty, not "." or "..", no separator, drive or stream colon,
// wildcard or NUL byte.
bool IsOneElement(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("\\/:*?<>\"|\0", 10)) == std::string::npos;
}

bool RefusedName(const std::string& name, IoError* error) {
    if (IsOneElement(name)) return false;
    SetError(error, ERROR_INVALID_NAME);
    return true;
}

// The NT create dispositions.
constexpr ULONG kNtOpen = 1;
constexpr ULONG kNtCreate = 2;
constexpr ULONG kNtOverwriteIf = 5;
// FileRenameInformation of the NT file information classes.
constexpr int kFileRenameInformation = 10;

// The name as a classic path's last element is looked up: without blanks and dots at its end.
std::wstring LookupName(const std::string& name) {
    std::wstring wide = WideFromEngine(name);
    while (!wide.empty() && (wide.back() == L' ' || wide.back() == L'.')) wide.pop_back();
    return wide;
}

// NtCreateFile of `name` relative to the folder handle `root`; INVALID_HANDLE_VALUE and the
// error when it fails.
HANDLE OpenRelative(HANDLE root, const std::wstring& name, ACCESS_MASK access, ULONG share, ULONG disposition,
                    ULONG options, IoError* error) {
    UNICODE_STRING objectName;
    objectName.Buffer = const_cast<PWSTR>(name.c_str());
    objectName.Length = static_cast<USHORT>(name.size() * sizeof(wchar_t));
    objectName.MaximumLength = objectName.Length;
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, &objectName, OBJ_CASE_INSENSITIVE, root, nullptr);
    IO_STATUS_BLOCK status{};
    HANDLE handle = INVALID_HANDLE_VALUE;
    const NTSTATUS result = NtCreateFile(&handle, access | SYNCHRONIZE, &attributes, &status, nullptr,
                                         FILE_ATTRIBUTE_NORMAL, share, disposition,
                                         options | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
    if (result < 0) {
        SetError(error, RtlNtStatusToDosError(result));
        return INVALID_HANDLE_VALUE;
    }
    return handle;
}

bool SameText(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

// The folder part of a final path (before its last backslash).
std::wstring ParentOf(const std::wstring& final) {
    const size_t cut = final.find_last_of(L'\\');
    return cut == std::wstring::npos ? std::wstring() : final.substr(0, cut);
}

void SetReplaced(IoError* error) {
    if (error) {
        error->code = kErrorReplacedMeanwhile;
        error->text = kReplacedMeanwhileText;
    }
}

// A handle closed when it goes.
class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        if (valid()) CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }
    HANDLE release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }

private:
    HANDLE handle_;
};

class Win32HeldFolder final : public HeldFolder {
public:
    Win32HeldFolder(HANDLE handle, std::string path, std::wstring final, FileIdentity identity)
        : handle_(handle), path_(std::move(path)), final_(std::move(final)), identity_(identity) {}

    const std::string& Path() const override { return path_; }
    FileIdentity Identity() const override { return identity_; }

    std::unique_ptr<HeldFolder> Subfolder(const std::string& name, bool throughLink, IoError* error) override {
        if (RefusedName(name, error)) return nullptr;
        const ULONG options =
            FILE_DIRECTORY_FILE | FILE_OPEN_FOR_BACKUP_INTENT | (throughLink ? 0 : FILE_OPEN_REPARSE_POINT);
        Handle folder(OpenRelative(handle_, LookupName(name), kHeldFolderAccess, kHeldFolderShare, kNtOpen, options,
                                   error));
        if (!folder.valid()) return nullptr;
        BY_HANDLE_FILE_INFORMATION info;
        if (!GetFileInformationByHandle(folder.get(), &info)) {
            Failed(error);
            return nullptr;
        }
        if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            SetError(error, ERROR_DIRECTORY);
            return nullptr;
        }
        if (!throughLink && ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || !Inside(folder.get()) ||
                             !ParentIsThis(folder.get()))) {
            if (error) {
                error->code = ERROR_CANT_ACCESS_FILE;
                error->text = "A link, not a folder of its own";
            }
            return nullptr;
        }
        return MakeHeldFolder(folder.release(), path_ + name + "\\", error);
    }

    bool List(std::vector<DirEntry>* entries, IoError* error) override {
        if (ListFolderOf(final_ + L"\\*", entries)) return true;
        return Failed(error);
    }

    std::optional<DirEntry> Find(const std::string& name) override {
        if (!IsOneElement(name)) return std::nullopt;
        return FindEntryOf(Child(name));
    }

    std::optional<FileIdentity> IdentifyEntry(const std::string& name) override {
        if (!IsOneElement(name)) return std::nullopt;
        Handle file(OpenRelative(handle_, LookupName(name), FILE_READ_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, kNtOpen,
                                 FILE_OPEN_FOR_BACKUP_INTENT, nullptr));
        if (!file.valid()) return std::nullopt;
        return IdentityOf(file.get());
    }

    std::unique_ptr<OpenFile> Open(const std::string& name, Access access, Share share, Disposition disposition,
                                   IoError* error) override {
        if (RefusedName(name, error)) return nullptr;
        const ACCESS_MASK wanted = access == Access::Read    ? GENERIC_READ
                                   : access == Access::Write ? GENERIC_WRITE
                                                             : GENERIC_READ | GENERIC_WRITE;
        const ULONG shared = share == Share::None ? 0
                             : share == Share::Read ? FILE_SHARE_READ
                                                    : FILE_SHARE_READ | FILE_SHARE_WRITE;
        const ULONG how = disposition == Disposition::OpenExisting ? kNtOpen
                          : disposition == Disposition::CreateNew  ? kNtCreate
                                                                   : kNtOverwriteIf;
        // A file made or emptied is never reached through a link under its name.
        const ULONG options =
            FILE_NON_DIRECTORY_FILE | (disposition == Disposition::OpenExisting ? 0 : FILE_OPEN_REPARSE_POINT);
        Handle file(OpenRelative(handle_, LookupName(name), wanted | FILE_READ_ATTRIBUTES, shared, how, options, error));
        if (!file.valid()) return nullptr;
        // Only files on a disk are files: a device, or under Wine a link to a Unix device.
        BY_HANDLE_FILE_INFORMATION info;
        if (GetFileType(file.get()) != FILE_TYPE_DISK || !GetFileInformationByHandle(file.get(), &info) ||
            (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            if (error) {
                error->code = ERROR_INVALID_FUNCTION;
                error->text = "Not a regular file (a pipe, socket, device or link)";
            }
            return nullptr;
        }
        return WrapHandle(file.release());
    }

    bool Rename(const std::string& from, const std::string& to, const std::optional<FileIdentity>& expected,
                IoError* error) override {
        return MoveWithin(from, to, false, expected, error);
    }

    bool Replace(const std::string& from, const std::string& to, IoError* error) override {
        return MoveWithin(from, to, true, std::nullopt, error);
    }

    bool Delete(const std::string& name, const std::optional<FileIdentity>& expected, IoError* error) override {
        if (RefusedName(name, error)) return false;
        Handle file(OpenToAct(name, expected, error));
        if (!file.valid()) return false;
        FILE_DISPOSITION_INFO disposition{TRUE};  // delete once the handle closes
        if (!SetFileInformationByHandle(file.get(), FileDispositionInfo, &disposition, sizeof disposition)) {
            return Failed(error);
        }
        return true;
    }

    // The open for deletion fails with a sharing violation while another handle has the file
    // open without FILE_SHARE_DELETE, as every handle of this program's writers does; folders
    // and links are refused there too.
    bool DeleteUnheld(const std::string& name, IoError* error) override {
        return Delete(name, std::nullopt, error);
    }

    ~Win32HeldFolder() override { CloseHandle(handle_); }

private:
    // The path of an entry in the form the wide functions take: classic (and so looked up as
    // Windows looks up such a path) while it is short enough.
    std::wstring Child(const std::string& name) const {
        return LongPathForm(WithoutLongPathPrefix(final_) + L"\\" + WideFromEngine(name));
    }

    // False when the folder above the folder `handle` is known and is not this one: Wine opens a
    // Unix symbolic link as the folder it leads to, reports no reparse point and names it by the
    // link's path, but its ".." is the folder above the link's target. (Windows opens no ".."
    // relative to a handle; there the reparse point and the final path tell.)
    bool ParentIsThis(HANDLE handle) const {
        Handle parent(OpenRelative(handle, L"..", FILE_READ_ATTRIBUTES, kHeldFolderShare | FILE_SHARE_DELETE, kNtOpen,
                                   FILE_DIRECTORY_FILE | FILE_OPEN_FOR_BACKUP_INTENT, nullptr));
        return !parent.valid() || IdentityOf(parent.get()) == identity_;
    }

    // True while the folder's own path still leads to it. No Windows program can move a held
    // folder, but Wine's server renames and deletes by path and a Linux process is bound by no
    // sharing: there a folder moved away since it was held is left alone.
    bool StillAtItsPath() const {
        Handle again(CreateFileW(WidePath(path_).c_str(), FILE_READ_ATTRIBUTES, kHeldFolderShare | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                 nullptr));
        return again.valid() && IdentityOf(again.get()) == identity_;
    }

    // True when the handle's final path lies directly in this folder, or the system cannot tell
    // that path (Wine, beyond the classic limit: there ParentIsThis tells).
    bool Inside(HANDLE handle) const {
        const std::wstring final = FinalPathOf(handle);
        return final.empty() || SameText(ParentOf(final), final_);
    }

    // The entry `name` opened for renaming or deletion, when it is no link, lies in this folder
    // and (with `expected`) is that file; otherwise INVALID_HANDLE_VALUE and the error.
    HANDLE OpenToAct(const std::string& name, const std::optional<FileIdentity>& expected, IoError* error) const {
        Handle file(OpenRelative(handle_, LookupName(name), DELETE | FILE_READ_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, kNtOpen,
                                 FILE_OPEN_REPARSE_POINT | FILE_OPEN_FOR_BACKUP_INTENT, error));
        if (!file.valid()) return INVALID_HANDLE_VALUE;
        BY_HANDLE_FILE_INFORMATION info;
        if (!GetFileInformationByHandle(file.get(), &info)) {
            Failed(error);
            return INVALID_HANDLE_VALUE;
        }
        const bool link = (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && !link) {
            SetError(error, ERROR_ACCESS_DENIED);
            return INVALID_HANDLE_VALUE;
        }
        if (link || (expected && IdentityOf(file.get()) != expected) || !StillAtItsPath()) {
            SetReplaced(error);
            return INVALID_HANDLE_VALUE;
        }
        return file.release();
    }

    bool MoveWithin(const std::string& from, const std::string& to, bool replace,
                    const std::optional<FileIdentity>& expected, IoError* error) {
        if (RefusedName(from, error) || RefusedName(to, error)) return false;
        Handle file(OpenToAct(from, expected, error));
        if (!file.valid()) return false;
        // The new name relative to the held folder, so no path is looked up again.
        const std::wstring target = LookupName(to);
        const size_t bytes = target.size() * sizeof(wchar_t);
        std::vector<char> buffer(sizeof(FILE_RENAME_INFO) + bytes);
        auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
        rename->ReplaceIfExists = replace ? TRUE : FALSE;
        rename->RootDirectory = handle_;
        rename->FileNameLength = static_cast<DWORD>(bytes);
        std::memcpy(rename->FileName, target.data(), bytes);
        // The rename information as NtSetInformationFile takes it (SetFileInformationByHandle's
        // FileRenameInfo): Wine's SetFileInformationByHandle takes no root directory.
        IO_STATUS_BLOCK status{};
        const NTSTATUS result = NtSetInformationFile(file.get(), &status, rename, static_cast<ULONG>(buffer.size()),
                                                     static_cast<FILE_INFORMATION_CLASS>(kFileRenameInformation));
        if (result < 0) {
            SetError(error, RtlNtStatusToDosError(result));
            return false;
        }
        return true;
    }

    const HANDLE handle_;
    const std::string path_;
    const std::wstring final_;  // without a backslash at its end
    const FileIdentity identity_;
};

}  // namespace

std::unique_ptr<HeldFolder> MakeHeldFolder(HANDLE handle, std::string path, IoError* error) {
    Handle folder(handle);
    const std::optional<FileIdentity> identity = IdentityOf(handle);
    if (!identity) {
        Failed(error);
        return nullptr;
    }
    // Wine tells no final path longer than the classic limit; the full form of the path that
    // was opened stands in (the folder cannot be moved while it is held).
    std::wstring final = FinalPathOf(handle);
    if (final.empty()) final = WidePath(path);
    if (final.back() == L'\\') final.pop_back();
    return std::make_unique<Win32HeldFolder>(folder.release(), std::move(path), std::move(final), *identity);
}

}  // namespace tarnel::win32
