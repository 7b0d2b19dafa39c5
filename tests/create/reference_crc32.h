// The CRC-32 the creation tests expect of a file's bytes, computed apart from the writer.
#pragma once

#include <cstdint>
#include <string>

namespace tarnel::test {

// The CRC-32 of `bytes` by zlib where the build has it, else by the program's own routine
// (which the tests check against a known value).
uint32_t ReferenceCrc32(const std::string& bytes);

}  // namespace tarnel::test
