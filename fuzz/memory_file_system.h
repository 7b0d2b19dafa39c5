// A file system held in memory, for the fuzz targets: paths are keys of a map (compared byte for
// byte), files are byte strings, and a folder is a path ending in a backslash that some file
// lies under. No system call is made, so a target runs thousands of times a second and leaves
// nothing behind.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace tarnel::fuzz {

class MemoryFileSystem : public FileSystem {
public:
    std::map<std::string, std::string> files;

    std::unique_ptr<OpenFile> Open(const std::string& path, Access access, Share, Disposition disposition,
                                   IoError* error) override {
        const auto found = files.find(path);
        if (disposition == Disposition::OpenExisting && found == files.end()) return NotOpened(error, 2);
        if (disposition == Disposition::CreateNew && found != files.end()) return NotOpened(error, 80);
        // Indexing creates a missing entry, and clear() empties one that was there, so every
        // disposition but OpenExisting starts from zero bytes.
        if (disposition != Disposition::OpenExisting) files[path].clear();
        return std::make_unique<File>(*this, path, access);
    }

    uint32_t Attributes(const std::string& path) override {
        if (files.count(path)) return kAttrArchive;
        return IsFolder(path) ? kAttrDirectory : kInvalidAttributes;
    }

    std::optional<DirEntry> FindEntry(const std::string& path) override {
        const auto found = files.find(path);
        if (found == files.end()) return std::nullopt;
        DirEntry entry;
        entry.name = path.substr(path.rfind('\\') + 1);
        entry.attributes = kAttrArchive;
        entry.size = found->second.size();
        // Times depend only on the entry, so the same input gives the same run: a file of 3 bytes
        // gets 0x01D9000000000003, and a change of contents shows here only if the size changes.
        entry.lastWrite = 0x01D9000000000000ull + entry.size;
        entry.creation = 0x01D8000000000000ull + entry.name.size() * 10000000ull;
        return entry;
    }

    // A file's stamp: its path's place in the map stands for its identity.
    std::optional<FoundEntry> LookUp(const std::string& path) override {
        const std::optional<DirEntry> entry = FindEntry(path);
        if (!entry) return std::nullopt;
        return FoundEntry{*entry, StampOf(path, *entry)};
    }

    bool ListFolder(const std::string& folder, std::vector<DirEntry>* entries) override {
        for (const auto& [path, bytes] : files) {
            // Only files directly in the folder pass: for "C:\set\", "C:\set\a" is listed, while
            // "C:\set\sub\b" has a further backslash and is skipped.
            if (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                path.find('\\', folder.size()) == std::string::npos) {
                entries->push_back(*FindEntry(path));
            }
        }
        return true;
    }

    bool DeleteFile(const std::string& path, IoError* error) override {
        return files.erase(path) != 0 || Fail(error, 2);
    }
    bool DeleteUnheldFile(const std::string& path, IoError* error) override { return DeleteFile(path, error); }
    bool RenameFile(const std::string& from, const std::string& to, IoError* error) override {
        if (files.count(to)) return Fail(error, 183);
        return ReplaceFile(from, to, error);
    }
    bool ReplaceFile(const std::string& from, const std::string& to, IoError* error) override {
        const auto found = files.find(from);
        if (found == files.end()) return Fail(error, 2);
        std::string bytes = std::move(found->second);
        files.erase(found);
        files[to] = std::move(bytes);
        return true;
    }
    bool CreateFolder(const std::string&, IoError*) override { return true; }
    std::optional<FileIdentity> Identify(const std::string&) override { return std::nullopt; }
    std::string ShortPathName(const std::string& path) override { return path; }
    // How keys and owner lines compare; the map itself compares paths byte for byte.
    bool NamesIgnoreCase() override { return namesIgnoreCase; }
    // A folder of the map: its calls are those of the map on its path and the name (the map
    // holds no links, so no path can lead elsewhere).
    std::unique_ptr<HeldFolder> HoldFolder(const std::string& path, IoError*) override {
        std::string folder = path;
        if (folder.empty() || folder.back() != '\\') folder += '\\';
        return std::make_unique<Folder>(*this, std::move(folder));
    }
    bool namesIgnoreCase = false;

private:
    class Folder : public HeldFolder {
    public:
        Folder(MemoryFileSystem& fs, std::string path) : fs_(fs), path_(std::move(path)) {}
        const std::string& Path() const override { return path_; }
        FileIdentity Identity() const override { return {}; }
        std::unique_ptr<HeldFolder> Subfolder(const std::string& name, bool, IoError* error) override {
            return fs_.HoldFolder(path_ + name, error);
        }
        bool List(std::vector<DirEntry>* entries, IoError*) override { return fs_.ListFolder(path_, entries); }
        std::optional<DirEntry> Find(const std::string& name) override { return fs_.FindEntry(path_ + name); }
        std::optional<FileIdentity> IdentifyEntry(const std::string&) override { return std::nullopt; }
        std::unique_ptr<OpenFile> Open(const std::string& name, Access access, Share share, Disposition disposition,
                                       IoError* error) override {
            return fs_.Open(path_ + name, access, share, disposition, error);
        }
        bool Rename(const std::string& from, const std::string& to, const std::optional<FileIdentity>&,
                    IoError* error) override {
            return fs_.RenameFile(path_ + from, path_ + to, error);
        }
        bool Replace(const std::string& from, const std::string& to, IoError* error) override {
            return fs_.ReplaceFile(path_ + from, path_ + to, error);
        }
        bool Delete(const std::string& name, const std::optional<FileIdentity>&, IoError* error) override {
            return fs_.DeleteFile(path_ + name, error);
        }
        bool DeleteUnheld(const std::string& name, IoError* error) override {
            return fs_.DeleteUnheldFile(path_ + name, error);
        }

    private:
        MemoryFileSystem& fs_;
        std::string path_;
    };

    class File : public OpenFile {
    public:
        File(MemoryFileSystem& fs, std::string path, Access access)
            : fs_(fs), path_(std::move(path)), access_(access) {}
        std::optional<size_t> Read(void* buffer, size_t size, IoError* error) override {
            const auto found = fs_.files.find(path_);
            if (access_ == Access::Write || found == fs_.files.end()) {
                Fail(error, 5);
                return std::nullopt;
            }
            const size_t count = std::min(size, found->second.size() - std::min(at_, found->second.size()));
            std::copy_n(found->second.data() + at_, count, static_cast<char*>(buffer));
            at_ += count;
            return count;
        }
        std::optional<size_t> ReadAt(uint64_t offset, void* buffer, size_t size, IoError* error) override {
            const size_t at = at_;
            at_ = static_cast<size_t>(offset);
            const std::optional<size_t> got = Read(buffer, size, error);
            at_ = at;
            return got;
        }
        bool Seek(uint64_t offset, IoError*) override {
            at_ = static_cast<size_t>(offset);
            return true;
        }
        bool Write(const void* buffer, size_t size, IoError* error) override {
            const auto found = fs_.files.find(path_);
            if (access_ == Access::Read || found == fs_.files.end()) return Fail(error, 5);
            found->second.append(static_cast<const char*>(buffer), size);
            return true;
        }
        bool Close(IoError*) override { return true; }
        std::optional<FileStamp> Stamp(IoError* error) override {
            const std::optional<DirEntry> entry = fs_.FindEntry(path_);
            if (!entry) {
                Fail(error, 2);
                return std::nullopt;
            }
            return fs_.StampOf(path_, *entry);
        }

    private:
        MemoryFileSystem& fs_;
        std::string path_;
        Access access_;
        size_t at_ = 0;
    };

    FileStamp StampOf(const std::string& path, const DirEntry& entry) const {
        FileStamp stamp;
        stamp.identity.index = static_cast<uint64_t>(std::distance(files.begin(), files.find(path)));
        stamp.size = entry.size;
        stamp.lastWrite = entry.lastWrite;
        return stamp;
    }

    bool IsFolder(const std::string& path) const {
        if (path.empty() || path.back() != '\\') return false;
        // Keys are sorted, so a path that begins with this prefix can only start at the first key
        // not less than it; one look is enough.
        const auto next = files.lower_bound(path);
        return next != files.end() && next->first.compare(0, path.size(), path) == 0;
    }

    // Returns false so that callers can report and fail in one statement; a null error is allowed.
    static bool Fail(IoError* error, uint32_t code) {
        if (error) *error = IoError{code, "memory file system error " + std::to_string(code)};
        return false;
    }
    static std::unique_ptr<OpenFile> NotOpened(IoError* error, uint32_t code) {
        Fail(error, code);
        return nullptr;
    }
};

}  // namespace tarnel::fuzz
