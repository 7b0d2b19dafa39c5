// Test helpers: a file system that fails on the paths a test names, and the reference CRC-32.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "platform/file_system.h"
#include "test_support/forwarding_file_system.h"

namespace tarnel::test {

// The platform's file system, except for the paths named here (exact full paths):
// `refuseOpen` cannot be opened, `failRead` opens but every read fails, and a file opened for
// writing whose path `failWrite` accepts writes half of what it is given and then fails as a
// full disk would, and a rename or replace onto a path in `refuseMove` fails.
class FailingPathsFileSystem : public ForwardingFileSystem {
public:
    std::set<std::string> refuseOpen;
    std::set<std::string> failRead;
    std::function<bool(const std::string&)> failWrite;
    std::set<std::string> refuseMove;

    std::unique_ptr<OpenFile> Open(const std::string& path, Access access, Share share,
                                   Disposition disposition, IoError* error) override;
    bool RenameFile(const std::string& from, const std::string& to, IoError* error) override {
        return !Refused(to, error) && Inner().RenameFile(from, to, error);
    }
    bool ReplaceFile(const std::string& from, const std::string& to, IoError* error) override {
        return !Refused(to, error) && Inner().ReplaceFile(from, to, error);
    }

private:
    bool Refused(const std::string& to, IoError* error) const;
};

// The CRC-32 of `bytes` by zlib where the build has it, else by the program's own routine
// (which the tests check against a known value).
uint32_t ReferenceCrc32(const std::string& bytes);

}  // namespace tarnel::test
