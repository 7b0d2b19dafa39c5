// Texts the verifier puts into rows.
#pragma once

#include <cstdint>
#include <string>

namespace tarnel {

// Decimal with "." before every group of three digits from the right: 1.234.567.
std::string FormatThousands(uint64_t value);

}  // namespace tarnel
