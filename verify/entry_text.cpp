#include "verify/entry_text.h"

#include <cstdio>

namespace tarnel {

std::string FormatThousands(uint64_t value) {
    const std::string digits = std::to_string(value);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back('.');
        out.push_back(digits[i]);
    }
    return out;
}

std::string FormatTimeKey(FileTime time) {
    char text[24];
    std::snprintf(text, sizeof text, "<$%8.8X%8.8X$>", static_cast<unsigned>(time >> 32),
                  static_cast<unsigned>(time & 0xFFFFFFFFu));
    return text;
}

std::string FileTimeKey(const std::string& path) {
    const std::optional<DirEntry> entry = Fs().FindEntry(path);
    return entry ? FormatTimeKey(entry->lastWrite) : std::string();
}

}  // namespace tarnel
