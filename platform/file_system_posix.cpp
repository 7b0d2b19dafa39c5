// The file layer on Linux: Windows paths on drive Z: are mapped to the root the way Wine maps
// them, and the answers are shaped like the Win32 ones (attribute words, FILETIME values).
//
// Share modes: POSIX has none. An open with Share::None takes a non-blocking flock(LOCK_EX) and
// fails as "in use" when anyone else holds a flock on the file; Share::Read and
// Share::ReadWrite opens take LOCK_SH. Two handles of ours (in one process or two) therefore see
// each other's exclusive opens, as they would on Windows; programs that do not use flock are not
// kept out. The finer Windows rules (a Share::Read holder refusing a writer) are not modelled.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <climits>
#include <cstring>
#include <string_view>

#include "platform/file_parts_posix.h"
#include "platform/file_system.h"

namespace tarnel {
namespace posix {
namespace {

// FILETIME of the Unix epoch.
constexpr int64_t kUnixEpochAsFileTime = 116444736000000000LL;

// glibc offers two strerror_r signatures; these pick the text from either.
[[maybe_unused]] const char* ErrorTextOf(int /*xsi_result*/, const char* buffer) { return buffer; }
[[maybe_unused]] const char* ErrorTextOf(const char* gnu_result, const char* /*buffer*/) {
    return gnu_result;
}

std::string ErrnoText(int code) {
    char buffer[256] = {};
    return ErrorTextOf(strerror_r(code, buffer, sizeof buffer), buffer);
}

bool StartsWithMappedDrive(std::string_view path) {
    return path.size() >= 2 && (path[0] == 'Z' || path[0] == 'z') && path[1] == ':';
}

bool HoldsNul(const std::string& path) { return path.find('\0') != std::string::npos; }

// Maps "Z:\a\b" (either case of the drive letter) to "/a/b". Any other drive, a path without a
// drive, a drive-relative path such as "Z:a" or a bare "Z:" (what a path that could not be made
// absolute becomes: never the root) and a path holding a NUL byte (the system would read it cut
// short) have no native counterpart.
std::optional<std::string> NativePath(const std::string& path) {
    if (!StartsWithMappedDrive(path) || HoldsNul(path)) return std::nullopt;
    std::string native = path.substr(2);
    for (char& c : native) {
        if (c == '\\') c = '/';
    }
    if (native.empty() || native[0] != '/') return std::nullopt;
    return native;
}

// The error of a path NativePath refused.
void SetNotOnDrive(IoError* error, const std::string& path) {
    if (HoldsNul(path)) {
        SetError(error, EINVAL, "The path holds a NUL byte");
    } else {
        SetError(error, ENOENT, ErrnoText(ENOENT) + " (" + path + " is not a path on drive Z:)");
    }
}

// The last element of a native path, ignoring trailing separators ("" for the root).
std::string LastElement(const std::string& native) {
    const size_t end = native.find_last_not_of('/');
    if (end == std::string::npos) return std::string();
    const size_t slash = native.rfind('/', end);
    return native.substr(slash + 1, end - slash);
}

struct NativeInfo {
    mode_t mode = 0;
    uint64_t size = 0;
    FileTime lastWrite = 0;
    FileTime creation = 0;
    FileTime change = 0;
    uint64_t device = 0;
    uint64_t inode = 0;
    bool folderLink = false;  // a symbolic link to a folder; the fields above are the folder's
};

// stat of `name` relative to `dir_fd` with fstatat's `flags` (AT_SYMLINK_NOFOLLOW, AT_EMPTY_PATH
// for the descriptor itself), with the birth time where the kernel reports it. Every look goes
// through here, so that the stamps of a lookup and of an open file compare field for field.
bool StatAt(int dir_fd, const char* name, int flags, NativeInfo* info) {
#ifdef STATX_BTIME
    struct statx sx;
    if (statx(dir_fd, name, flags, STATX_BASIC_STATS | STATX_BTIME, &sx) == 0) {
        info->mode = sx.stx_mode;
        info->size = sx.stx_size;
        info->lastWrite = ToFileTime(sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec);
        info->creation = (sx.stx_mask & STATX_BTIME) ? ToFileTime(sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec)
                                                     : info->lastWrite;
        info->change = ToFileTime(sx.stx_ctime.tv_sec, sx.stx_ctime.tv_nsec);
        info->device = makedev(sx.stx_dev_major, sx.stx_dev_minor);
        info->inode = sx.stx_ino;
        return true;
    }
    if (errno != ENOSYS) return false;
#endif
    struct stat st;
    if (fstatat(dir_fd, name, &st, flags) != 0) return false;
    info->mode = st.st_mode;
    info->size = static_cast<uint64_t>(st.st_size);
    info->lastWrite = ToFileTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    info->creation = info->lastWrite;
    info->change = ToFileTime(st.st_ctim.tv_sec, st.st_ctim.tv_nsec);
    info->device = static_cast<uint64_t>(st.st_dev);
    info->inode = static_cast<uint64_t>(st.st_ino);
    return true;
}

FileStamp StampOf(const NativeInfo& info) {
    FileStamp stamp;
    stamp.identity = FileIdentity{info.device, info.inode};
    stamp.size = S_ISDIR(info.mode) ? 0 : info.size;
    stamp.lastWrite = info.lastWrite;
    stamp.change = info.change;
    return stamp;
}

bool IsSymbolicLinkAt(int dir_fd, const char* name) {
    struct stat st;
    return fstatat(dir_fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
}

// stat, and lstat for a dangling symbolic link, so such a link still shows up as an entry. A
// folder is looked at once more to tell a link to it, which Windows lists as a reparse point.
bool StatEntryAt(int dir_fd, const char* name, NativeInfo* info) {
    if (!StatAt(dir_fd, name, 0, info)) return StatAt(dir_fd, name, AT_SYMLINK_NOFOLLOW, info);
    info->folderLink = S_ISDIR(info->mode) && IsSymbolicLinkAt(dir_fd, name);
    return true;
}

// StatEntryAt for a name a listing gave with its type. An entry the listing calls a folder or a
// file is no link, so one look without following links tells everything; should the name have
// become a link since it was listed, the look says so and the full test is made.
bool StatListedAt(int dir_fd, const char* name, unsigned char type, NativeInfo* info) {
    if (type != DT_DIR && type != DT_REG) return StatEntryAt(dir_fd, name, info);
    if (!StatAt(dir_fd, name, AT_SYMLINK_NOFOLLOW, info)) return false;
    if (S_ISLNK(info->mode)) return StatEntryAt(dir_fd, name, info);
    info->folderLink = false;
    return true;
}

// The attribute word Wine shows for a file with this mode and name.
uint32_t AttributesOf(mode_t mode, const std::string& name) {
    uint32_t attributes = S_ISDIR(mode) ? kAttrDirectory : kAttrArchive;
    if (S_ISFIFO(mode) || S_ISSOCK(mode) || S_ISCHR(mode) || S_ISBLK(mode)) attributes |= kAttrDevice;
    if ((mode & S_IWUSR) == 0) attributes |= kAttrReadOnly;
    if (name.size() > 1 && name[0] == '.' && name != "..") attributes |= kAttrHidden;
    return attributes;
}

DirEntry EntryOf(const std::string& name, const NativeInfo& info) {
    DirEntry entry;
    entry.name = name;
    entry.attributes = AttributesOf(info.mode, name) | (info.folderLink ? kAttrReparsePoint : 0);
    entry.size = S_ISDIR(info.mode) ? 0 : info.size;
    entry.lastWrite = info.lastWrite;
    entry.creation = info.creation;
    return entry;
}

class PosixOpenFile final : public OpenFile {
public:
    explicit PosixOpenFile(int fd) : fd_(fd) {}
    ~PosixOpenFile() override { Close(nullptr); }

    // Reads from here on are at positions this handle follows, in a file that held `size` bytes
    // when it was opened.
    void FollowReads(uint64_t size) {
        sizeAtOpen_ = size;
        position_ = 0;
    }

    // One read(2), as ReadFile makes one: a regular file reads short only at its end, or after a
    // signal, which the caller's next Read goes on from. A short read that ends at the size the
    // file had when it was opened has met the end: the next Read gives 0 without asking the
    // system again (a file that grew meanwhile is read as it was when its read began).
    std::optional<size_t> Read(void* buffer, size_t size, IoError* error) override {
        if (endMet_) {
            endMet_ = false;
            return size_t{0};
        }
        ssize_t n;
        do {
            n = ::read(fd_, buffer, size);
        } while (n < 0 && errno == EINTR);
        if (n < 0) {
            SetErrno(error, errno);
            return std::nullopt;
        }
        const auto got = static_cast<size_t>(n);
        if (position_) {
            *position_ += got;
            endMet_ = got > 0 && got < size && *position_ == sizeAtOpen_;
        }
        return got;
    }

    std::optional<size_t> ReadAt(uint64_t offset, void* buffer, size_t size, IoError* error) override {
        return Fill(buffer, size, error, [this, offset](char* at, size_t count, size_t done) {
            return ::pread(fd_, at, count, static_cast<off_t>(offset + done));
        });
    }

    bool Seek(uint64_t offset, IoError* error) override {
        endMet_ = false;
        if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) >= 0) {
            if (position_) position_ = offset;
            return true;
        }
        position_.reset();
        SetErrno(error, errno);
        return false;
    }

    bool Write(const void* buffer, size_t size, IoError* error) override {
        endMet_ = false;
        position_.reset();
        const auto* bytes = static_cast<const char*>(buffer);
        size_t done = 0;
        while (done < size) {
            const ssize_t n = ::write(fd_, bytes + done, size - done);
            if (n >= 0) {
                done += static_cast<size_t>(n);
            } else if (errno != EINTR) {
                SetErrno(error, errno);
                return false;
            }
        }
        return true;
    }

    bool ShareReads(IoError* error) override {
        int rc;
        do {
            rc = flock(fd_, LOCK_SH | LOCK_NB);
        } while (rc != 0 && errno == EINTR);
        if (rc == 0) return true;
        SetErrno(error, errno);
        return false;
    }

    std::optional<FileStamp> Stamp(IoError* error) override {
        NativeInfo info;
        if (fd_ >= 0 && StatAt(fd_, "", AT_EMPTY_PATH, &info)) return StampOf(info);
        SetErrno(error, fd_ >= 0 ? errno : EBADF);
        return std::nullopt;
    }

    bool Close(IoError* error) override {
        if (fd_ < 0) return true;
        const int fd = fd_;
        fd_ = -1;
        // Linux releases the descriptor even when close reports an error; never retry.
        if (::close(fd) != 0 && errno != EINTR) {
            SetErrno(error, errno);
            return false;
        }
        return true;
    }

private:
    // Fills the buffer: short only at the end of the file. `readSome(at, count, done)` is one
    // pread call.
    template <class ReadSome>
    static std::optional<size_t> Fill(void* buffer, size_t size, IoError* error, ReadSome readSome) {
        auto* bytes = static_cast<char*>(buffer);
        size_t done = 0;
        while (done < size) {
            const ssize_t n = readSome(bytes + done, size - done, done);
            if (n > 0) {
                done += static_cast<size_t>(n);
            } else if (n == 0) {
                break;
            } else if (errno != EINTR) {
                // Bytes already read are handed out; the error comes back on the next call.
                if (done > 0) break;
                SetErrno(error, errno);
                return std::nullopt;
            }
        }
        return done;
    }

    int fd_;
    // Where Read goes on, while this handle follows it (a handle opened for reading only).
    std::optional<uint64_t> position_;
    uint64_t sizeAtOpen_ = 0;
    bool endMet_ = false;  // the last Read ended at sizeAtOpen_: the next one gives 0
};

}  // namespace

void SetError(IoError* error, int code, std::string text) {
    if (error) {
        error->code = static_cast<uint32_t>(code);
        error->text = std::move(text);
    }
}

void SetErrno(IoError* error, int code) { SetError(error, code, ErrnoText(code)); }

bool DeleteUnheldAt(int dirFd, const char* name, IoError* error) {
    const int fd = ::openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        SetErrno(error, errno);
        return false;
    }
    const PosixOpenFile closer(fd);
    struct stat held;
    struct stat named;
    if (fstat(fd, &held) != 0) {
        SetErrno(error, errno);
        return false;
    }
    if (!S_ISREG(held.st_mode)) {
        SetError(error, EINVAL, "Not a regular file");
        return false;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            SetError(error, EBUSY, "The file is in use by another process or handle");
        } else {
            SetErrno(error, errno);
        }
        return false;
    }
    if (fstatat(dirFd, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || named.st_dev != held.st_dev ||
        named.st_ino != held.st_ino) {
        SetError(error, EBUSY, "The file was replaced while it was looked at");
        return false;
    }
    if (unlinkat(dirFd, name, 0) == 0) return true;
    SetErrno(error, errno);
    return false;
}

FileTime ToFileTime(int64_t seconds, int64_t nanoseconds) {
    const int64_t value = seconds * 10000000LL + nanoseconds / 100 + kUnixEpochAsFileTime;
    return value < 0 ? 0 : static_cast<FileTime>(value);
}

std::optional<DirEntry> EntryAt(int dirFd, const char* name) {
    NativeInfo info;
    if (!StatEntryAt(dirFd, name, &info)) return std::nullopt;
    return EntryOf(LastElement(name), info);
}

uint32_t AttributesAt(int dirFd, const char* name) {
    NativeInfo info;
    if (!StatAt(dirFd, name, 0, &info)) return kInvalidAttributes;
    return AttributesOf(info.mode, LastElement(name));
}

std::optional<FileIdentity> IdentityAt(int dirFd, const char* name, bool follow) {
    struct stat st;
    if (fstatat(dirFd, name, &st, follow ? 0 : AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

std::optional<FileIdentity> IdentityOf(int fd) {
    struct stat st;
    if (fstat(fd, &st) != 0) return std::nullopt;
    return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

std::unique_ptr<OpenFile> OpenAt(int dirFd, const char* name, Access access, Share share,
                                 Disposition disposition, bool noLinks, IoError* error) {
    int flags = O_CLOEXEC | (noLinks ? O_NOFOLLOW : 0);
    switch (access) {
        case Access::Read:
            flags |= O_RDONLY;
            break;
        case Access::Write:
            flags |= O_WRONLY;
            break;
        case Access::ReadWrite:
            flags |= O_RDWR;
            break;
    }
    // CreateAlways truncates only once the lock is held, so a refused open leaves the file
    // as it was.
    switch (disposition) {
        case Disposition::OpenExisting:
            break;
        case Disposition::CreateAlways:
            flags |= O_CREAT;
            break;
        case Disposition::CreateNew:
            flags |= O_CREAT | O_EXCL;
            break;
    }
    // Non-blocking for the open itself: opening a named pipe would otherwise wait for a writer
    // for ever. A terminal swapped in under a listed name never becomes the program's
    // controlling terminal (it is refused below as not a regular file). The flag stays on the
    // descriptor: only regular files get past the test below, and for them it changes nothing
    // (reads, writes and flock block or not as without it).
    int fd;
    do {
        fd = ::openat(dirFd, name, flags | O_NONBLOCK | O_NOCTTY, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        SetErrno(error, errno);
        return nullptr;
    }
    auto file = std::make_unique<PosixOpenFile>(fd);
    struct stat st;
    if (fstat(fd, &st) != 0) {
        SetErrno(error, errno);
        return nullptr;
    }
    // A folder opened for reading succeeds on Linux but not with CreateFileW.
    if (S_ISDIR(st.st_mode)) {
        SetErrno(error, EISDIR);
        return nullptr;
    }
    // Only regular files are files here, as in a Windows folder: a named pipe, socket or
    // device (say a link to /dev/zero) could block a read or never end.
    if (!S_ISREG(st.st_mode)) {
        SetError(error, EINVAL, "Not a regular file (a pipe, socket or device)");
        return nullptr;
    }
    int rc;
    do {
        rc = flock(fd, (share == Share::None ? LOCK_EX : LOCK_SH) | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        if (errno == EWOULDBLOCK) {
            SetError(error, EBUSY, "The file is in use by another process or handle");
        } else {
            SetErrno(error, errno);
        }
        return nullptr;
    }
    if (disposition == Disposition::CreateAlways && st.st_size != 0 && ftruncate(fd, 0) != 0) {
        SetErrno(error, errno);
        return nullptr;
    }
    if (access == Access::Read) file->FollowReads(static_cast<uint64_t>(st.st_size));
    return file;
}

namespace {
// The entry of a name the listing typed as a file or a folder (no link), without a look at it.
DirEntry TypedEntry(const char* name, unsigned char type) {
    DirEntry entry;
    entry.name = name;
    const mode_t mode = type == DT_DIR ? S_IFDIR : type == DT_REG ? S_IFREG : S_IFIFO;
    entry.attributes = AttributesOf(mode | S_IWUSR, entry.name);
    return entry;
}
}  // namespace

bool ListAt(int dirFd, std::vector<DirEntry>* entries, bool kindsOnly) {
    // The listing reads through a descriptor of its own, so the caller's stays where it was.
    const int own = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (own < 0) return false;
    // getdents64 straight into a buffer: opendir's checks of the descriptor cost two more calls.
    alignas(8) char buffer[32768];
    for (;;) {
        const ssize_t got = getdents64(own, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const int code = errno;
            close(own);
            errno = code;
            return false;
        }
        if (got == 0) break;
        for (ssize_t at = 0; at < got;) {
            const auto* item = reinterpret_cast<const dirent64*>(buffer + at);
            at += item->d_reclen;
            const bool typed = item->d_type != DT_LNK && item->d_type != DT_UNKNOWN;
            NativeInfo info;
            if (kindsOnly && typed) {
                entries->push_back(TypedEntry(item->d_name, item->d_type));
            } else if (StatListedAt(own, item->d_name, item->d_type, &info)) {
                entries->push_back(EntryOf(item->d_name, info));
            }
        }
    }
    close(own);
    return true;
}

bool RenameNoReplaceAt(int fromDir, const char* from, int toDir, const char* to, IoError* error) {
    if (renameat2(fromDir, from, toDir, to, RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        SetErrno(error, errno);
        return false;
    }
    // The file system cannot refuse a replacing rename: a new link fails when `to` exists.
    if (linkat(fromDir, from, toDir, to, 0) != 0) {
        SetErrno(error, errno);
        return false;
    }
    if (unlinkat(fromDir, from, 0) != 0) {
        const int code = errno;
        unlinkat(toDir, to, 0);
        SetErrno(error, code);
        return false;
    }
    return true;
}

PathAt::PathAt(const std::string& native) : dir_(AT_FDCWD), name_(native) {
    if (native.size() < PATH_MAX) return;
    size_t at = 0;
    int fd = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    for (;;) {
        if (fd < 0) {
            error_ = errno;
            return;
        }
        while (at < native.size() && native[at] == '/') ++at;
        const size_t end = native.find('/', at);
        if (end == std::string::npos || end == at) {
            owned_ = dir_ = fd;
            name_ = at < native.size() ? native.substr(at) : std::string(".");
            return;
        }
        const std::string element = native.substr(at, end - at);
        const int next = ::openat(fd, element.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        close(fd);
        fd = next;
        at = end;
    }
}

PathAt::~PathAt() {
    if (owned_ >= 0) close(owned_);
}

namespace {

// The folder and name of a path on drive Z:, with the error of a path that is not there.
struct Located {
    std::optional<std::string> native;
    std::optional<PathAt> at;
};

// Resolves `path` for one call; false (with the error set) when it is no path on drive Z: or a
// folder on the way of a long path cannot be opened.
bool Locate(const std::string& path, Located* located, IoError* error) {
    located->native = NativePath(path);
    if (!located->native) {
        SetNotOnDrive(error, path);
        return false;
    }
    located->at.emplace(*located->native);
    if (located->at->Reached()) return true;
    SetErrno(error, located->at->error());
    return false;
}

class PosixFileSystem final : public FileSystem {
public:
    std::unique_ptr<OpenFile> Open(const std::string& path, Access access, Share share,
                                   Disposition disposition, IoError* error) override {
        Located file;
        if (!Locate(path, &file, error)) return nullptr;
        return OpenAt(file.at->dir(), file.at->name(), access, share, disposition, false, error);
    }

    uint32_t Attributes(const std::string& path) override {
        Located file;
        if (!Locate(path, &file, nullptr)) return kInvalidAttributes;
        return AttributesAt(file.at->dir(), file.at->name());
    }

    std::optional<DirEntry> FindEntry(const std::string& path) override {
        Located file;
        if (!Locate(path, &file, nullptr)) return std::nullopt;
        // FindFirstFileW finds nothing for a path that ends in a separator or names a root.
        if (file.native->back() == '/') return std::nullopt;
        return EntryAt(file.at->dir(), file.at->name());
    }

    std::optional<FoundEntry> LookUp(const std::string& path) override {
        Located file;
        if (!Locate(path, &file, nullptr) || file.native->back() == '/') return std::nullopt;
        NativeInfo info;
        if (!StatEntryAt(file.at->dir(), file.at->name(), &info)) return std::nullopt;
        return FoundEntry{EntryOf(LastElement(file.at->name()), info), StampOf(info)};
    }

    bool ListFolder(const std::string& folder, std::vector<DirEntry>* entries) override {
        Located place;
        if (!Locate(folder, &place, nullptr)) return false;
        const int fd = ::openat(place.at->dir(), place.at->name(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return false;
        const bool listed = ListAt(fd, entries);
        close(fd);
        return listed;
    }

    // getdents64 on a descriptor of its own: an open, the reads and a close, without the look
    // at the folder that opendir adds to size its buffer.
    bool ListNames(const std::string& folder, std::vector<std::string>* names) override {
        Located place;
        if (!Locate(folder, &place, nullptr)) return false;
        const int fd = ::openat(place.at->dir(), place.at->name(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return false;
        alignas(dirent64) char buffer[32768];
        ssize_t got;
        while ((got = getdents64(fd, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < got;) {
                const auto* item = reinterpret_cast<const dirent64*>(buffer + at);
                names->push_back(item->d_name);
                at += item->d_reclen;
            }
        }
        close(fd);
        return got == 0;
    }

    bool DeleteFile(const std::string& path, IoError* error) override {
        Located file;
        if (!Locate(path, &file, error)) return false;
        if (unlinkat(file.at->dir(), file.at->name(), 0) != 0) {
            SetErrno(error, errno);
            return false;
        }
        return true;
    }

    // DeleteUnheldAt on the path's last element.
    bool DeleteUnheldFile(const std::string& path, IoError* error) override {
        const auto native = NativePath(path);
        if (!native) {
            SetNotOnDrive(error, path);
            return false;
        }
        const PathAt at(*native);
        if (!at.Reached()) {
            SetErrno(error, at.error());
            return false;
        }
        return DeleteUnheldAt(at.dir(), at.name(), error);
    }

    bool RenameFile(const std::string& from, const std::string& to, IoError* error) override {
        Located source;
        Located target;
        if (!Locate(from, &source, error) || !Locate(to, &target, error)) return false;
        return RenameNoReplaceAt(source.at->dir(), source.at->name(), target.at->dir(), target.at->name(),
                                 error);
    }

    bool ReplaceFile(const std::string& from, const std::string& to, IoError* error) override {
        Located source;
        Located target;
        if (!Locate(from, &source, error) || !Locate(to, &target, error)) return false;
        if (renameat(source.at->dir(), source.at->name(), target.at->dir(), target.at->name()) != 0) {
            SetErrno(error, errno);
            return false;
        }
        return true;
    }

    bool CreateFolder(const std::string& path, IoError* error) override {
        Located place;
        if (!Locate(path, &place, error)) return false;
        if (mkdirat(place.at->dir(), place.at->name(), 0777) != 0) {
            SetErrno(error, errno);
            return false;
        }
        return true;
    }

    // posix_fadvise(WILLNEED) starts the device reading and returns; the open is non-blocking
    // and comes only after the path was seen to be a regular file, so no pipe or device is
    // opened.
    void Prefetch(const std::string& path, uint64_t length) override {
        Located file;
        NativeInfo info;
        if (length == 0 || !Locate(path, &file, nullptr) ||
            !StatAt(file.at->dir(), file.at->name(), 0, &info) || !S_ISREG(info.mode))
            return;
        const int fd = ::openat(file.at->dir(), file.at->name(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) return;
        struct stat st;
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            posix_fadvise(fd, 0, static_cast<off_t>(length), POSIX_FADV_WILLNEED);
        }
        close(fd);
    }

    std::optional<FileIdentity> Identify(const std::string& path) override {
        Located file;
        if (!Locate(path, &file, nullptr)) return std::nullopt;
        return IdentityAt(file.at->dir(), file.at->name(), true);
    }

    std::string ShortPathName(const std::string& path) override { return path; }

    // Linux file systems tell letter case apart ('a.bin' and 'A.bin' are two files).
    bool NamesIgnoreCase() override { return false; }

    std::unique_ptr<HeldFolder> HoldFolder(const std::string& path, IoError* error) override {
        Located place;
        if (!Locate(path, &place, error)) return nullptr;
        const int fd = ::openat(place.at->dir(), place.at->name(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            SetErrno(error, errno);
            return nullptr;
        }
        std::string held = path;
        if (held.back() != '\\') held += '\\';
        return MakeHeldFolder(fd, std::move(held), error);
    }
};

}  // namespace

}  // namespace posix

bool ColonEndsElement(std::string_view path, size_t at) { return at == 1 && posix::StartsWithMappedDrive(path); }

bool NameFitsFileSystem(std::string_view name) { return name.size() <= NAME_MAX; }

FileSystem& PlatformFileSystem() {
    static posix::PosixFileSystem instance;
    return instance;
}

bool ParallelReadsPay() { return true; }

// Sixteen requests in flight keep solid-state disks and network shares busy.
int ReadAheadThreads() { return 16; }

bool NamesKeepTrailingBlanks() { return true; }

}  // namespace tarnel
