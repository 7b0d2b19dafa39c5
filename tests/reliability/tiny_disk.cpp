/*
 * Mounts a small tmpfs on a fresh temporary folder so that tests can meet a real full disk. The
 * constructor leaves mounted_ false when a step fails, so a test must ask Mounted() before it uses
 * the path or Fill(). The destructor unmounts and removes the folder.
 */
#include "reliability/tiny_disk.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace tarnel::test {

namespace {

std::string Quoted(const std::string& text) { return "'" + text + "'"; }  // mkdtemp names need no escapes

}  // namespace

TinyDisk::TinyDisk(const std::string& size) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/tarnel-disk-XXXXXX";
    // mkdtemp writes the real name over the X's, so it needs the string's own writable buffer.
    if (!mkdtemp(pattern.data())) return;
    native_ = pattern;
    const std::string command =
        "mount -t tmpfs -o size=" + size + " tmpfs " + Quoted(native_) + " >/dev/null 2>&1";
    mounted_ = std::system(command.c_str()) == 0;
    if (!mounted_) rmdir(native_.c_str());
}

TinyDisk::~TinyDisk() {
    // After a failed mount the constructor has already removed the folder.
    if (!mounted_) return;
    const std::string command = "umount " + Quoted(native_) + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << "cannot unmount " << native_;
    rmdir(native_.c_str());
}

const char* TinyDisk::SkipMessage() {
    return "cannot mount a tmpfs of 64 KiB here (needs root and mount permission): the full-disk case is "
           "not tried";
}

std::string TinyDisk::path() const {
    // With native_ "/tmp/d" the result is "Z:\tmp\d\".
    std::string path = "Z:" + native_ + "/";
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return path;
}

void TinyDisk::Fill() const {
    const int fd = open((native_ + "/filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'f');
    // Each failed write halves the size, 4096, 2048 and so on to 1; at 0 not even one byte fits.
    for (size_t size = block.size(); size > 0;) {
        if (write(fd, block.data(), size) < 0) {
            ASSERT_EQ(errno, ENOSPC);
            size /= 2;  // the last page may take less than a block
        }
    }
    close(fd);
    const int probe = open((native_ + "/probe").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(probe, 0);
    EXPECT_LT(write(probe, "x", 1), 0) << "the disk is not full";
    close(probe);
    unlink((native_ + "/probe").c_str());
}

}  // namespace tarnel::test
