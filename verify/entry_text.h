// Texts the verifier puts into rows and known-good keys.
#pragma once

#include <cstdint>
#include <string>

#include "platform/file_system.h"

namespace tarnel {

// Decimal with "." before every group of three digits from the right: 1.234.567.
std::string FormatThousands(uint64_t value);

// "<$HHHHHHHHLLLLLLLL$>" of a last-write time, high half first, upper-case digits.
std::string FormatTimeKey(FileTime time);

// The time key of a file from its directory entry; empty when the file cannot be found.
std::string FileTimeKey(const std::string& path);

}  // namespace tarnel
