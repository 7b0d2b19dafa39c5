#include "console/json_text.h"

#include <cstdio>

#include "platform/utf8.h"

namespace tarnel::console {

namespace {

void AppendUnicodeEscape(std::string& out, uint32_t unit) {
    char escaped[7];
    std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(unit));
    out += escaped;
}

bool NeedsEscape(uint32_t codePoint) {
    return codePoint < 0x20 || codePoint == 0x7F || (codePoint >= 0x80 && codePoint <= 0x9F) ||
           (codePoint >= 0x202A && codePoint <= 0x202E) || (codePoint >= 0x2066 && codePoint <= 0x2069);
}

void AppendCharacter(std::string& out, std::string_view bytes, uint32_t codePoint) {
    switch (codePoint) {
        case '"':
            out += "\\\"";
            return;
        case '\\':
            out += "\\\\";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\t':
            out += "\\t";
            return;
        default:
            break;
    }
    if (NeedsEscape(codePoint)) {
        AppendUnicodeEscape(out, codePoint);
    } else {
        out.append(bytes);
    }
}

}  // namespace

std::string JsonString(std::string_view bytes) {
    std::string out = "\"";
    for (size_t i = 0; i < bytes.size();) {
        const Utf8Sequence sequence = ReadUtf8Sequence(bytes, i);
        if (sequence.valid && !IsSurrogate(sequence.codePoint)) {
            AppendCharacter(out, bytes.substr(i, sequence.length), sequence.codePoint);
            i += sequence.length;
        } else {
            // Each byte of an ill-formed part on its own, so that every byte reads back.
            AppendUnicodeEscape(out, 0xDC00 + static_cast<unsigned char>(bytes[i]));
            ++i;
        }
    }
    return out + "\"";
}

}  // namespace tarnel::console
