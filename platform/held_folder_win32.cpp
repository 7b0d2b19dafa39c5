// Held folders on Windows: a handle of the folder opened without following a reparse point,
// shared for reading and writing but not for deletion, so nobody renames or deletes the folder
// while it is held. Every file or subfolder a call reaches is opened by its handle first, and
// acted on only when that handle's final path lies in this folder: renames and deletions go
// through the file's own handle (SetFileInformationByHandle), never through a path looked up
// again.
#include <windows.h>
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

bool SameText(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

// The folder part of a final path (before its last backslash).
std::wstring ParentOf(const std::wstring& final) {
    const size_t cut = final.find_last_of(L'\\');
    return cut == std::wstring::npos ? std::wstring() : final.substr(0, cut);
}

// The NT form of a final path (\??\ in place of \\?\), the form a rename's target takes.
std::wstring NtForm(const std::wstring& final) {
    if (final.rfind(L"\\\\?\\", 0) == 0) return L"\\??\\" + final.substr(4);
    return final;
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
        const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (throughLink ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
        Handle folder(CreateFileW(Child(name).c_str(), kHeldFolderAccess, kHeldFolderShare, nullptr, OPEN_EXISTING,
                                  flags, nullptr));
        if (!folder.valid()) {
            Failed(error);
            return nullptr;
        }
        BY_HANDLE_FILE_INFORMATION info;
        if (!GetFileInformationByHandle(folder.get(), &info)) {
            Failed(error);
            return nullptr;
        }
        if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            SetError(error, ERROR_DIRECTORY);
            return nullptr;
        }
        if (!throughLink && ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || !Inside(folder.get()))) {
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
        Handle file(CreateFileW(Child(name).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (!file.valid()) return std::nullopt;
        return IdentityOf(file.get());
    }

    std::unique_ptr<OpenFile> Open(const std::string& name, Access access, Share share, Disposition disposition,
                                   IoError* error) override {
        if (RefusedName(name, error)) return nullptr;
        const DWORD flags = disposition == Disposition::OpenExisting ? 0 : FILE_FLAG_OPEN_REPARSE_POINT;
        Handle file(OpenFileHandle(Child(name), access, share, disposition, flags, error));
        if (!file.valid()) return nullptr;
        if (!Inside(file.get())) {
            SetReplaced(error);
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

    ~Win32HeldFolder() override { CloseHandle(handle_); }

private:
    // The path of an entry in the form the wide functions take: classic (and so looked up as
    // Windows looks up such a path) while it is short enough.
    std::wstring Child(const std::string& name) const {
        return LongPathForm(WithoutLongPathPrefix(final_) + L"\\" + WideFromEngine(name));
    }

    // True when the handle's final path lies directly in this folder.
    bool Inside(HANDLE handle) const { return SameText(ParentOf(FinalPathOf(handle)), final_); }

    // The entry `name` opened for renaming or deletion, when it is no link, lies in this folder
    // and (with `expected`) is that file; otherwise INVALID_HANDLE_VALUE and the error.
    HANDLE OpenToAct(const std::string& name, const std::optional<FileIdentity>& expected, IoError* error) const {
        Handle file(CreateFileW(Child(name).c_str(), DELETE | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (!file.valid()) {
            Failed(error);
            return INVALID_HANDLE_VALUE;
        }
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
        if (link || !Inside(file.get()) || (expected && IdentityOf(file.get()) != expected)) {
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
        const std::wstring target = NtForm(final_ + L"\\" + WideFromEngine(to));
        const size_t bytes = target.size() * sizeof(wchar_t);
        std::vector<char> buffer(sizeof(FILE_RENAME_INFO) + bytes);
        auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
        rename->ReplaceIfExists = replace ? TRUE : FALSE;
        rename->RootDirectory = nullptr;
        rename->FileNameLength = static_cast<DWORD>(bytes);
        std::memcpy(rename->FileName, target.data(), bytes);
        if (!SetFileInformationByHandle(file.get(), FileRenameInfo, rename, static_cast<DWORD>(buffer.size()))) {
            return Failed(error);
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
    std::wstring final = FinalPathOf(handle);
    if (!identity || final.empty()) {
        Failed(error);
        return nullptr;
    }
    if (final.back() == L'\\') final.pop_back();
    return std::make_unique<Win32HeldFolder>(folder.release(), std::move(path), std::move(final), *identity);
}

}  // namespace tarnel::win32
