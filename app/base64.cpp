/*
 * Packs three bytes into a 24-bit number and cuts it into four 6-bit values, or goes the other
 * way. Decoding checks the length before it produces a byte and looks for padding in the last
 * group alone. Neither direction keeps state between calls.
 */
#include "app/base64.h"

#include <cstdint>

namespace tarnel {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

uint32_t SixBits(char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<uint32_t>(c - 'A');
    if (c >= 'a' && c <= 'z') return static_cast<uint32_t>(c - 'a' + 26);
    if (c >= '0' && c <= '9') return static_cast<uint32_t>(c - '0' + 52);
    if (c == '+') return 62;
    // Padding lands here too: "QQ==" packs to 0x41 followed by bits from the two 63s, and the
    // decoder's count of 1 keeps just the 0x41.
    return 63;
}

}  // namespace

std::optional<std::string> Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (size_t group = 0; group < text.size(); group += 4) {
        const std::string_view quad = text.substr(group, 4);
        const uint32_t bits =
            SixBits(quad[0]) << 18 | SixBits(quad[1]) << 12 | SixBits(quad[2]) << 6 | SixBits(quad[3]);
        size_t count = 3;
        if (group + 4 == text.size()) {
            if (quad[2] == '=') {
                count = 1;
            } else if (quad[3] == '=') {
                count = 2;
            }
        }
        for (size_t i = 0; i < count; ++i) {
            bytes.push_back(static_cast<char>((bits >> (16 - 8 * i)) & 0xFF));
        }
    }
    return bytes;
}

std::string Base64Encode(std::string_view bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t count = bytes.size() - i < 3 ? bytes.size() - i : 3;
        uint32_t bits = 0;
        for (size_t j = 0; j < 3; ++j) {
            // The cast to an unsigned byte stops a char of 0x80 or above from sign-extending over
            // the bytes already packed.
            const uint32_t byte = j < count ? static_cast<uint8_t>(bytes[i + j]) : 0;
            bits = bits << 8 | byte;
        }
        for (size_t j = 0; j < 4; ++j) {
            // A group of n bytes fills n + 1 characters, so the single byte 0x41 gives "QQ" and
            // then "==".
            text.push_back(j <= count ? kAlphabet[(bits >> (18 - 6 * j)) & 0x3F] : '=');
        }
    }
    return text;
}

}  // namespace tarnel
