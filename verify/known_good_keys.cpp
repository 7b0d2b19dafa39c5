/*
 * Builds the one-line key of a file and collects such keys in a list kept for saving, beside a set
 * of their comparison forms that answers lookups and stops duplicates.
 */
#include "verify/known_good_keys.h"

#include <cstdio>

#include "core/text.h"

namespace tarnel {

std::string KnownGoodKey(const DirEntry& entry, std::string_view checksumField, std::string_view name) {
    char head[64];
    // Each 64-bit value is printed as two zero-padded 32-bit halves: a size of 5,000,000,000 gives
    // 000000012A05F200.
    std::snprintf(head, sizeof head, "<$%8.8X%8.8X$%8.8X%8.8X$", static_cast<unsigned>(entry.lastWrite >> 32),
                  static_cast<unsigned>(entry.lastWrite & 0xFFFFFFFFu),
                  static_cast<unsigned>(entry.size >> 32), static_cast<unsigned>(entry.size & 0xFFFFFFFFu));
    return head + AsciiUpper(checksumField) + "$>" + std::string(name);
}

void KnownGoodKeys::LoadText(const std::string& text) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        if (end > start) Add(text.substr(start, end - start));
        start = (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
                    ? end + 2
                    : end + 1;
    }
}

bool KnownGoodKeys::Contains(const std::string& key) const {
    return index_.count(FileNameComparisonForm(key)) != 0;
}

void KnownGoodKeys::Add(const std::string& key) {
    // The length 3 keeps the NUL in the search set; without it the view would end before that
    // byte.
    if (key.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) return;
    // Of keys equal in comparison form, the first one's spelling is kept.
    if (index_.insert(FileNameComparisonForm(key)).second) keys_.push_back(key);
}

}  // namespace tarnel
