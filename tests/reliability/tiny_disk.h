// A real full disk for tests: a tmpfs of a few kilobytes mounted on a temporary folder (needs
// root and a kernel that lets the test mount). Tests skip, saying why, where it cannot be made.
#pragma once

#include <string>

namespace tarnel::test {

class TinyDisk {
public:
    // `size` as mount takes it, e.g. "64k".
    explicit TinyDisk(const std::string& size = "64k");
    ~TinyDisk();
    TinyDisk(const TinyDisk&) = delete;
    TinyDisk& operator=(const TinyDisk&) = delete;

    bool Mounted() const { return mounted_; }
    // The message of a test that cannot run without it.
    static const char* SkipMessage();

    // The mount point in engine form, ending in a backslash.
    std::string path() const;
    std::string operator/(const std::string& name) const { return path() + name; }

    // Fills every free byte with the file "filler"; afterwards a write of one byte fails.
    void Fill() const;

private:
    std::string native_;
    bool mounted_ = false;
};

}  // namespace tarnel::test
