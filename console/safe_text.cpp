#include "console/safe_text.h"

#include <cctype>
#include <cstdio>

#include "platform/utf8.h"

namespace tarnel::console {

namespace {

bool IsC0Control(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

bool IsHiddenCharacter(uint32_t codePoint) {
    return (codePoint >= 0x80 && codePoint <= 0x9F) || (codePoint >= 0x202A && codePoint <= 0x202E) ||
           (codePoint >= 0x2066 && codePoint <= 0x2069);
}

bool IsHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// True when the backslash at `at` begins what would read as an escape.
bool LooksLikeEscape(std::string_view text, size_t at) {
    // The length test comes first, so a backslash near the end is never read past.
    return at + 3 < text.size() && text[at + 1] == 'x' && IsHexDigit(text[at + 2]) &&
           IsHexDigit(text[at + 3]);
}

void AppendEscaped(std::string& out, std::string_view bytes) {
    for (const char c : bytes) {
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
        out += escaped;
    }
}

// How many bytes from `at` are escaped (0: the byte is written as it is).
size_t EscapedLength(std::string_view text, size_t at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) return IsC0Control(byte) || (byte == '\\' && LooksLikeEscape(text, at)) ? 1 : 0;
    const Utf8Sequence sequence = ReadUtf8Sequence(text, at);
    if (sequence.valid) return IsHiddenCharacter(sequence.codePoint) ? sequence.length : 0;
    return byte <= 0x9F ? 1 : 0;
}

}  // namespace

std::string SafeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t escaped = EscapedLength(text, i);
        if (escaped > 0) {
            AppendEscaped(out, text.substr(i, escaped));
            i += escaped;
            continue;
        }
        // A valid sequence is copied whole, so no byte of it is looked at alone.
        const Utf8Sequence sequence = ReadUtf8Sequence(text, i);
        const size_t length = static_cast<unsigned char>(text[i]) < 0x80 || !sequence.valid ? 1 : sequence.length;
        out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

}  // namespace tarnel::console
