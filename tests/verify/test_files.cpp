/*
 * Sets up file states for the tests by calling the system directly, once through Win32 and once
 * through POSIX. Both versions take the same drive-style paths, and the POSIX one turns them into
 * native paths before each call. A failed call is reported as a test failure and not returned, so
 * callers carry on unless they check for it.
 */
#include "verify/test_files.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace tarnel::test {

#ifdef _WIN32

void SetLastWriteTime(const std::string& path, uint64_t fileTime) {
    const HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // ASSERT leaves only this function; the calling test goes on with the failure recorded.
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << "cannot open " << path;
    FILETIME time;
    time.dwLowDateTime = static_cast<DWORD>(fileTime & 0xFFFFFFFFu);
    time.dwHighDateTime = static_cast<DWORD>(fileTime >> 32);
    const BOOL set = SetFileTime(file, nullptr, nullptr, &time);
    CloseHandle(file);
    EXPECT_TRUE(set) << "cannot set the time of " << path;
}

void MakeLargeFile(const std::string& path, uint64_t size) {
    const HANDLE file =
        CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << "cannot create " << path;
    LARGE_INTEGER length;
    length.QuadPart = static_cast<LONGLONG>(size);
    // The file's end is set at the current position, so the pointer has to be moved there first.
    const BOOL sized = SetFilePointerEx(file, length, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    CloseHandle(file);
    EXPECT_TRUE(sized) << "cannot size " << path;
}

bool PermissionsStopReads() { return false; }

void SetReadable(const std::string&, bool) { ADD_FAILURE() << "permission bits are POSIX only"; }

#else

namespace {

// "Z:\tmp\a" is "/tmp/a".
std::string NativeOf(const std::string& path) {
    // The first two characters are dropped unchecked, so the path must start with a drive prefix.
    std::string native = path.substr(2);
    for (char& c : native) {
        if (c == '\\') c = '/';
    }
    return native;
}

constexpr int64_t kUnixEpochAsFileTime = 116444736000000000LL;

}  // namespace

void SetLastWriteTime(const std::string& path, uint64_t fileTime) {
    // Rebases the count from 1601 to 1970. A fileTime of 116444736010000005 leaves 10000005 units,
    // which become 1 second and 500 nanoseconds below.
    const int64_t units = static_cast<int64_t>(fileTime) - kUnixEpochAsFileTime;
    struct timespec times[2];
    times[0].tv_sec = 0;
    // Leaves the access time as it is; tv_sec is then ignored.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(units / 10000000);
    times[1].tv_nsec = static_cast<long>(units % 10000000) * 100;
    EXPECT_EQ(utimensat(AT_FDCWD, NativeOf(path).c_str(), times, 0), 0)
        << "cannot set the time of " << path << ": " << std::strerror(errno);
}

void MakeLargeFile(const std::string& path, uint64_t size) {
    // O_TRUNC drops earlier contents, so every byte that ftruncate adds reads as zero.
    const int fd = open(NativeOf(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << "cannot create " << path << ": " << std::strerror(errno);
    EXPECT_EQ(ftruncate(fd, static_cast<off_t>(size)), 0)
        << "cannot size " << path << ": " << std::strerror(errno);
    close(fd);
}

bool PermissionsStopReads() { return geteuid() != 0; }

void SetReadable(const std::string& path, bool readable) {
    EXPECT_EQ(chmod(NativeOf(path).c_str(), readable ? 0644 : 0), 0) << "cannot chmod " << path;
}

#endif

}  // namespace tarnel::test
