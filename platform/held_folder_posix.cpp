// Held folders on POSIX: a descriptor of the folder, and every call relative to it (openat,
// fstatat, renameat2, unlinkat), so that a name is always looked up in the folder that was
// opened, never through a path that a link swapped in since may redirect.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_parts_posix.h"
#include "platform/file_system.h"

namespace tarnel::posix {
namespace {

// True when `name` is one element of a path in this folder: not empty, not "." or "..", no '/'
// and no NUL byte (the system would read it cut short).
bool IsOneElement(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

bool RefusedName(const std::string& name, IoError* error) {
    if (IsOneElement(name)) return false;
    SetError(error, EINVAL, "Not a name of one folder entry: " + name);
    return true;
}

// False with kErrorReplacedMeanwhile when `name` no longer names the file `expected`.
bool StillThere(int dirFd, const std::string& name, const std::optional<FileIdentity>& expected,
                IoError* error) {
    if (!expected || IdentityAt(dirFd, name.c_str(), true) == expected) return true;
    SetError(error, static_cast<int>(kErrorReplacedMeanwhile), kReplacedMeanwhileText);
    return false;
}

struct FdCloser {
    int fd;
    ~FdCloser() { close(fd); }
};

class PosixHeldFolder final : public HeldFolder {
public:
    PosixHeldFolder(int fd, std::string path, FileIdentity identity)
        : fd_(fd), path_(std::move(path)), identity_(identity) {}
    ~PosixHeldFolder() override { close(fd_); }

    const std::string& Path() const override { return path_; }
    FileIdentity Identity() const override { return identity_; }

    std::unique_ptr<HeldFolder> Subfolder(const std::string& name, bool throughLink, IoError* error) override {
        if (RefusedName(name, error)) return nullptr;
        const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY | (throughLink ? 0 : O_NOFOLLOW);
        int fd;
        do {
            fd = ::openat(fd_, name.c_str(), flags);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) {
            // O_NOFOLLOW meets a link as ELOOP; say what it is.
            if (errno == ELOOP && !throughLink) {
                SetError(error, ELOOP, "A link, not a folder of its own");
            } else {
                SetErrno(error, errno);
            }
            return nullptr;
        }
        return MakeHeldFolder(fd, path_ + name + "\\", error);
    }

    bool List(std::vector<DirEntry>* entries, IoError* error) override {
        if (ListAt(fd_, entries)) return true;
        SetErrno(error, errno);
        return false;
    }

    bool ListKinds(std::vector<DirEntry>* entries, IoError* error) override {
        if (ListAt(fd_, entries, true)) return true;
        SetErrno(error, errno);
        return false;
    }

    std::optional<DirEntry> Find(const std::string& name) override {
        if (!IsOneElement(name)) return std::nullopt;
        return EntryAt(fd_, name.c_str());
    }

    std::optional<FileIdentity> IdentifyEntry(const std::string& name) override {
        if (!IsOneElement(name)) return std::nullopt;
        return IdentityAt(fd_, name.c_str(), true);
    }

    std::unique_ptr<OpenFile> Open(const std::string& name, Access access, Share share, Disposition disposition,
                                   IoError* error) override {
        if (RefusedName(name, error)) return nullptr;
        // A file made new is never made through a link planted under its name.
        const bool noLinks = disposition != Disposition::OpenExisting;
        return OpenAt(fd_, name.c_str(), access, share, disposition, noLinks, error);
    }

    bool Rename(const std::string& from, const std::string& to, const std::optional<FileIdentity>& expected,
                IoError* error) override {
        if (RefusedName(from, error) || RefusedName(to, error)) return false;
        if (!StillThere(fd_, from, expected, error)) return false;
        return RenameNoReplaceAt(fd_, from.c_str(), fd_, to.c_str(), error);
    }

    bool Replace(const std::string& from, const std::string& to, IoError* error) override {
        if (RefusedName(from, error) || RefusedName(to, error)) return false;
        if (renameat(fd_, from.c_str(), fd_, to.c_str()) == 0) return true;
        SetErrno(error, errno);
        return false;
    }

    bool Delete(const std::string& name, const std::optional<FileIdentity>& expected, IoError* error) override {
        if (RefusedName(name, error)) return false;
        if (!StillThere(fd_, name, expected, error)) return false;
        if (unlinkat(fd_, name.c_str(), 0) == 0) return true;
        SetErrno(error, errno);
        return false;
    }

    bool DeleteUnheld(const std::string& name, IoError* error) override {
        if (RefusedName(name, error)) return false;
        return DeleteUnheldAt(fd_, name.c_str(), error);
    }

private:
    const int fd_;
    const std::string path_;
    const FileIdentity identity_;
};

}  // namespace

std::unique_ptr<HeldFolder> MakeHeldFolder(int fd, std::string path, IoError* error) {
    const std::optional<FileIdentity> identity = IdentityOf(fd);
    if (!identity) {
        SetErrno(error, errno);
        close(fd);
        return nullptr;
    }
    return std::make_unique<PosixHeldFolder>(fd, std::move(path), *identity);
}

}  // namespace tarnel::posix
