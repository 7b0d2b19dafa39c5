/*
 * Translates between UTF-16 and the 8-bit form in a single pass each way, with the byte-level work
 * left to platform/utf8. Surrogate arithmetic is done here, and a unit without its partner passes
 * through as a value of its own.
 */
#include "platform/wtf8.h"

#include <cstdint>

#include "platform/utf8.h"

namespace tarnel {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool IsHighSurrogate(uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::string Wtf8FromUtf16(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        const uint32_t unit = utf16[i];
        if (IsHighSurrogate(unit) && i + 1 < utf16.size() && IsLowSurrogate(utf16[i + 1])) {
            // Each half carries 10 bits above 0x10000: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600.
            AppendUtf8Bytes(0x10000 + ((unit - 0xD800) << 10) + (utf16[i + 1] - 0xDC00), out);
            ++i;
        } else {
            AppendUtf8Bytes(unit, out);  // a lone surrogate takes its three-byte form
        }
    }
    return out;
}

std::u16string Utf16FromWtf8(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const Utf8Sequence sequence = ReadUtf8Sequence(text, at);
        // The length is at least 1 even for ill-formed bytes, so the loop moves on in every case.
        at += sequence.length;
        if (!sequence.valid) {
            out += kReplacement;
        } else if (sequence.codePoint >= 0x10000) {
            const uint32_t value = sequence.codePoint - 0x10000;
            out += static_cast<char16_t>(0xD800 + (value >> 10));
            out += static_cast<char16_t>(0xDC00 + (value & 0x3FF));
        } else {
            // Surrogate values arrive here too and become one unit again.
            out += static_cast<char16_t>(sequence.codePoint);
        }
    }
    return out;
}

bool HoldsLoneSurrogate(std::string_view text) {
    for (size_t at = 0; at < text.size();) {
        const Utf8Sequence sequence = ReadUtf8Sequence(text, at);
        if (sequence.valid && IsSurrogate(sequence.codePoint)) return true;
        at += sequence.length;
    }
    return false;
}

}  // namespace tarnel
