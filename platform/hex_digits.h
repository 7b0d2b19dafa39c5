// Bytes as lower-case hexadecimal digits, two per byte.
#pragma once

#include <cstddef>
#include <string>

namespace tarnel {

inline std::string LowerHex(const unsigned char* bytes, size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        hex.push_back(kDigits[bytes[i] >> 4]);
        hex.push_back(kDigits[bytes[i] & 0x0F]);
    }
    return hex;
}

}  // namespace tarnel
