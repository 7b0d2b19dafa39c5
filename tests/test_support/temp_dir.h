// A fresh temporary folder per test, named in Windows path syntax (ending in a backslash), with
// small helpers that write and read files through the platform layer.
#pragma once

#include <cstdint>
#include <string>

namespace tarnel::test {

class TempDir {
public:
    TempDir();
    ~TempDir();  // removes the folder and everything in it
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder, e.g. "Z:\tmp\tarnel-XXXXXX\" on Linux.
    const std::string& path() const { return path_; }
    // path() + relative name ('\' separated).
    std::string operator/(const std::string& name) const { return path_ + name; }

    // Writes a file (creating missing subfolders), replacing an earlier one.
    void Write(const std::string& name, const std::string& bytes) const;
    void MakeFolder(const std::string& name) const;

private:
    std::string path_;
};

// Reads a whole file through the platform layer; fails the test when it cannot.
std::string ReadAll(const std::string& path);
bool Exists(const std::string& path);
// Makes `link` a symbolic link to `target` (full paths; a folder link when `target` is a
// folder). False where the platform or the account cannot make one.
bool MakeSymbolicLink(const std::string& link, const std::string& target);

// Deterministic pseudo-random bytes.
std::string RandomBytes(size_t size, uint32_t seed);

}  // namespace tarnel::test
