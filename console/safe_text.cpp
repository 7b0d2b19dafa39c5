/*
 * Rewrites text byte by byte so that control bytes become visible escapes. A backslash is escaped
 * only where it could be mistaken for one of these.
 */
#include "console/safe_text.h"

#include <cctype>
#include <cstdio>

namespace tarnel::console {

namespace {

bool IsControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

bool IsHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// True when the backslash at `at` begins what would read as an escape.
bool LooksLikeEscape(std::string_view text, size_t at) {
    // The length test comes first, so a backslash near the end is never read past.
    return at + 3 < text.size() && text[at + 1] == 'x' && IsHexDigit(text[at + 2]) &&
           IsHexDigit(text[at + 3]);
}

void AppendEscaped(std::string& out, unsigned char byte) {
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
    out += escaped;
}

}  // namespace

std::string SafeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // A name holding the four characters \x09 comes out as \x5Cx09, distinct from a real tab,
        // which gives \x09.
        if (IsControl(byte) || (byte == '\\' && LooksLikeEscape(text, i))) {
            AppendEscaped(out, byte);
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace tarnel::console
