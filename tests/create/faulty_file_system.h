// Test helpers: a file system that fails where a test asks it to, and the reference CRC-32.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "platform/file_system.h"

namespace tarnel::test {

// The platform's file system, except for the paths named here (exact full paths):
// `refuseOpen` cannot be opened, `failRead` opens but every read fails, and a file opened for
// writing whose path `failWrite` accepts writes half of what it is given and then fails as a
// full disk would, and a rename or replace onto a path in `refuseMove` fails.
class FaultyFileSystem : public FileSystem {
public:
    std::set<std::string> refuseOpen;
    std::set<std::string> failRead;
    std::function<bool(const std::string&)> failWrite;
    std::set<std::string> refuseMove;

    std::unique_ptr<OpenFile> Open(const std::string& path, Access access, Share share,
                                   Disposition disposition, IoError* error) override;
    uint32_t Attributes(const std::string& path) override { return inner_.Attributes(path); }
    std::optional<DirEntry> FindEntry(const std::string& path) override { return inner_.FindEntry(path); }
    bool ListFolder(const std::string& folder, std::vector<DirEntry>* entries) override {
        return inner_.ListFolder(folder, entries);
    }
    bool DeleteFile(const std::string& path, IoError* error) override {
        return inner_.DeleteFile(path, error);
    }
    bool RenameFile(const std::string& from, const std::string& to, IoError* error) override {
        return !Refused(to, error) && inner_.RenameFile(from, to, error);
    }
    bool ReplaceFile(const std::string& from, const std::string& to, IoError* error) override {
        return !Refused(to, error) && inner_.ReplaceFile(from, to, error);
    }
    bool CreateFolder(const std::string& path, IoError* error) override {
        return inner_.CreateFolder(path, error);
    }
    std::optional<FileIdentity> Identify(const std::string& path) override { return inner_.Identify(path); }
    std::string ShortPathName(const std::string& path) override { return inner_.ShortPathName(path); }
    bool IsLeadByte(uint8_t byte) override { return inner_.IsLeadByte(byte); }
    bool NamesIgnoreCase() override { return inner_.NamesIgnoreCase(); }

private:
    bool Refused(const std::string& to, IoError* error) const;

    FileSystem& inner_ = PlatformFileSystem();
};

// The CRC-32 of `bytes` by zlib where the build has it, else by the program's own routine
// (which the tests check against a known value).
uint32_t ReferenceCrc32(const std::string& bytes);

}  // namespace tarnel::test
