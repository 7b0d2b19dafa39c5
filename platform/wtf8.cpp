#include "platform/wtf8.h"

#include <cstdint>

namespace tarnel {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool IsHighSurrogate(uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void Put(uint32_t codePoint, std::string& out) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The sequence at `at`: its code point (a surrogate value included) and its length, or a length
// of the maximal ill-formed part and no code point.
struct Sequence {
    uint32_t codePoint = 0;
    size_t length = 1;
    bool valid = false;
};

Sequence ReadSequence(std::string_view text, size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    Sequence sequence;
    if (lead < 0x80) return {lead, 1, true};
    size_t length = 0;
    uint32_t value = 0;
    unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return sequence;
    }
    for (size_t i = 1; i < length; ++i) {
        if (at + i >= text.size()) return {0, i, false};
        const auto byte = static_cast<unsigned char>(text[at + i]);
        if (i == 1 ? (byte < low || byte > high) : !IsContinuation(byte)) return {0, i, false};
        value = (value << 6) | (byte & 0x3F);
    }
    return {value, length, true};
}

}  // namespace

std::string Wtf8FromUtf16(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        const uint32_t unit = utf16[i];
        if (IsHighSurrogate(unit) && i + 1 < utf16.size() && IsLowSurrogate(utf16[i + 1])) {
            Put(0x10000 + ((unit - 0xD800) << 10) + (utf16[i + 1] - 0xDC00), out);
            ++i;
        } else {
            Put(unit, out);  // a lone surrogate takes its three-byte form
        }
    }
    return out;
}

std::u16string Utf16FromWtf8(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const Sequence sequence = ReadSequence(text, at);
        at += sequence.length;
        if (!sequence.valid) {
            out += kReplacement;
        } else if (sequence.codePoint >= 0x10000) {
            const uint32_t value = sequence.codePoint - 0x10000;
            out += static_cast<char16_t>(0xD800 + (value >> 10));
            out += static_cast<char16_t>(0xDC00 + (value & 0x3FF));
        } else {
            out += static_cast<char16_t>(sequence.codePoint);
        }
    }
    return out;
}

bool HoldsLoneSurrogate(std::string_view text) {
    for (size_t at = 0; at < text.size();) {
        const Sequence sequence = ReadSequence(text, at);
        if (sequence.valid && sequence.codePoint >= 0xD800 && sequence.codePoint <= 0xDFFF) return true;
        at += sequence.length;
    }
    return false;
}

}  // namespace tarnel
