#include "test_support/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/file_system.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/wide_text_win32.h"
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#endif

namespace tarnel::test {
namespace {

#ifdef _WIN32

// CreateDirectoryA is itself the uniqueness test, so no other process can take the name between a
// check and the creation. Only a name that already exists leads to another attempt; a different
// error ends the loop and throws.
std::string CreateUniqueFolder() {
    char base[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathA(sizeof base, base);
    // GetTempPathA returns 0 on failure and the needed size when the buffer is too small, so both
    // cases are ruled out before length is used.
    if (length == 0 || length > MAX_PATH) throw std::runtime_error("GetTempPathA failed");
    std::string folder(base, length);
    if (folder.back() != '\\') folder += '\\';
    // Shared by all calls in the process and atomic, so two folders made in the same clock tick,
    // even on two threads, get different names.
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const std::string candidate = folder + "tarnel-" + std::to_string(GetCurrentProcessId()) + "-" +
                                      std::to_string(GetTickCount()) + "-" + std::to_string(++counter);
        if (CreateDirectoryA(candidate.c_str(), nullptr)) return candidate + "\\";
        if (GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    throw std::runtime_error("cannot create a temporary folder in " + folder);
}

// Deletes `folder` (ending in '\') and its contents at any depth; read-only marks are cleared
// first, links to folders are removed and not followed.
void RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(LongPathForm(folder + L"*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = data.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring full = LongPathForm(folder + name);
            const DWORD attributes = data.dwFileAttributes;
            SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
            if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
                DeleteFileW(full.c_str());
            } else if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                RemoveDirectoryW(full.c_str());  // a link to a folder is removed, never followed
            } else {
                // The trailing backslash is required, because the callee appends "*" and the entry
                // names directly to its argument.
                RemoveTree(folder + name + L"\\");
            }
        } while (FindNextFileW(find, &data));
        // An open search keeps the folder in use, so it is closed before the folder itself is
        // removed below.
        FindClose(find);
    }
    SetFileAttributesW(LongPathForm(folder).c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryW(LongPathForm(folder).c_str());
}

bool MakeLink(const std::string& link, const std::string& target) {
    // Windows fixes the kind of link when it is made, so the target folder must exist by now to
    // get a folder link.
    const DWORD flags = PathIsFolder(target) ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0;
    // Developer mode lets an account without the privilege make links. The link must then be
    // there: a success report alone is not trusted.
    return CreateSymbolicLinkA(link.c_str(), target.c_str(),
                               flags | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) &&
           Exists(link);
}

#else

// "Z:\tmp\x\" is "/tmp/x/".
std::string NativeOf(const std::string& path) {
    // Drops the drive and colon without checking them, so the path must be a full one.
    std::string native = path.substr(2);
    for (char& c : native) {
        if (c == '\\') c = '/';
    }
    return native;
}

// symlink takes the target first and does not look at it, so a link to a missing target still
// counts as made here.
bool MakeLink(const std::string& link, const std::string& target) {
    return symlink(NativeOf(target).c_str(), NativeOf(link).c_str()) == 0;
}

std::string CreateUniqueFolder() {
    const char* base = std::getenv("TMPDIR");
    if (!base || !*base) base = "/tmp";
    char resolved[PATH_MAX];
    // Links in the base folder are resolved, so path() is already the real location; if that
    // fails, the base is used as given.
    std::string folder = realpath(base, resolved) ? resolved : base;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // With the root as base, this gives "/tarnel-XXXXXX" rather than a name with two leading
    // slashes.
    if (folder == "/") folder.clear();
    std::string pattern = folder + "/tarnel-XXXXXX";
    // mkdtemp replaces the X characters in place, so pattern holds the real folder name from here
    // on.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed under " + folder);
    std::string windows = "Z:" + pattern + "/";
    for (char& c : windows) {
        if (c == '/') c = '\\';
    }
    return windows;
}

// Deletes the entry `name` of the folder `dirFd` and, for a folder, its contents, relative to
// descriptors so that a tree deeper than PATH_MAX goes too. Folders get their permissions back
// before they are read, so tests may strip them; a symbolic link is removed, never followed.
void RemoveAt(int dirFd, const char* name) {
    struct stat st;
    if (fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return;
    if (!S_ISDIR(st.st_mode)) {
        unlinkat(dirFd, name, 0);
        return;
    }
    if (fchmodat(dirFd, name, 0700, 0) != 0) return;
    const int fd = openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (DIR* dir = fd >= 0 ? fdopendir(fd) : nullptr) {
        std::vector<std::string> names;
        while (const dirent* item = readdir(dir)) {
            const std::string entry = item->d_name;
            if (entry != "." && entry != "..") names.push_back(entry);
        }
        for (const std::string& entry : names) RemoveAt(dirfd(dir), entry.c_str());
        closedir(dir);
    } else if (fd >= 0) {
        close(fd);
    }
    unlinkat(dirFd, name, AT_REMOVEDIR);
}

void RemoveTree(const std::string& folder) { RemoveAt(AT_FDCWD, folder.c_str()); }

#endif

// The offsets of the separators in a '\' separated name.
std::vector<size_t> SeparatorOffsets(const std::string& name) {
    // For "a\b\c.txt" the offsets are 1 and 3, in ascending order.
    std::vector<size_t> offsets;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '\\') offsets.push_back(i);
    }
    return offsets;
}

// Creates each folder on the way to `name`; with `include_last`, `name` itself too.
void CreateFolders(const std::string& root, const std::string& name, bool include_last) {
    // Ascending offsets put parents before children: "a\b\c.txt" yields "a", then "a\b", and
    // include_last adds the full name.
    std::vector<size_t> ends = SeparatorOffsets(name);
    if (include_last) ends.push_back(name.size());
    for (size_t end : ends) {
        const std::string folder = root + name.substr(0, end);
        // Folders left by an earlier call are accepted, so several files can be written into one
        // subfolder.
        if (PathIsFolder(folder)) continue;
        IoError error;
        if (!Fs().CreateFolder(folder, &error)) {
            ADD_FAILURE() << "cannot create folder " << folder << ": " << error.text;
        }
    }
}

}  // namespace

TempDir::TempDir() : path_(CreateUniqueFolder()) {}

TempDir::~TempDir() {
#ifdef _WIN32
    RemoveTree(WideFromEngine(path_));
#else
    // "Z:\tmp\tarnel-x\" is "/tmp/tarnel-x".
    std::string native = NativeOf(path_);
    // RemoveTree joins names with its own "/", so the trailing one is taken off.
    native.pop_back();
    RemoveTree(native);
#endif
}

void TempDir::Write(const std::string& name, const std::string& bytes) const {
    // The last part of the name is the file, so only the folders before it are made.
    CreateFolders(path_, name, false);
    const std::string full = path_ + name;
    IoError error;
    auto file = Fs().Open(full, Access::Write, Share::Read, Disposition::CreateAlways, &error);
    if (!file) {
        ADD_FAILURE() << "cannot create " << full << ": " << error.text;
        return;
    }
    // Close counts as part of the write, since an error may show up only then.
    if (!file->Write(bytes.data(), bytes.size(), &error) || !file->Close(&error)) {
        ADD_FAILURE() << "cannot write " << full << ": " << error.text;
    }
}

void TempDir::MakeFolder(const std::string& name) const { CreateFolders(path_, name, true); }

std::string ReadAll(const std::string& path) {
    IoError error;
    auto file = Fs().Open(path, Access::Read, Share::Read, Disposition::OpenExisting, &error);
    if (!file) {
        ADD_FAILURE() << "cannot open " << path << ": " << error.text;
        return std::string();
    }
    std::string bytes;
    std::vector<char> block(65536);
    while (true) {
        // An empty result is an error and a zero count is the end of the file. After an error the
        // bytes read so far are still returned, next to the recorded failure.
        const auto count = file->Read(block.data(), block.size(), &error);
        if (!count) {
            ADD_FAILURE() << "cannot read " << path << ": " << error.text;
            break;
        }
        if (*count == 0) break;
        bytes.append(block.data(), *count);
    }
    return bytes;
}

// True for folders as well as files.
bool Exists(const std::string& path) { return Fs().Attributes(path) != kInvalidAttributes; }

bool MakeSymbolicLink(const std::string& link, const std::string& target) { return MakeLink(link, target); }

// The state advances once per byte, so a shorter result is a prefix of a longer one with the same
// seed.
std::string RandomBytes(size_t size, uint32_t seed) {
    // xorshift32; a zero state would stay zero.
    uint32_t state = seed ? seed : 0x9E3779B9u;
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Takes the top 8 bits of the state. Seed 1 gives state 0x00042021 after the first round,
        // so the first byte is 0.
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

}  // namespace tarnel::test
