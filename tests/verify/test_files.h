// File operations the tests need and the file layer does not offer: setting a last-write time,
// making a large file without writing its bytes, and taking away read permission.
#pragma once

#include <cstdint>
#include <string>

namespace tarnel::test {

// Sets the last-write time (a FILETIME: 100 ns units since 1601) of a file; fails the test when
// it cannot.
void SetLastWriteTime(const std::string& path, uint64_t fileTime);

// Creates a file of `size` zero bytes by setting its length, so the file system can keep it
// sparse; fails the test when it cannot.
void MakeLargeFile(const std::string& path, uint64_t size);

// True when permission bits keep this process from reading a file (POSIX and not root).
bool PermissionsStopReads();
// Gives or takes away every permission bit of a file (POSIX only).
void SetReadable(const std::string& path, bool readable);

}  // namespace tarnel::test
