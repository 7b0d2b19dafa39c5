#include "core/entry_name.h"

#include <vector>

#include "platform/file_system.h"

namespace tarnel {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool HoldsElementEndingColon(std::string_view name) {
    for (size_t at = name.find(':'); at != std::string_view::npos; at = name.find(':', at + 1)) {
        if (ColonEndsElement(name, at)) return true;
    }
    return false;
}

std::vector<std::string_view> Elements(std::string_view name) {
    std::vector<std::string_view> elements;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = start;
        while (end < name.size() && !IsSeparator(name[end])) ++end;
        elements.push_back(name.substr(start, end - start));
        start = end + 1;
    }
    return elements;
}

// What Windows keeps of an element of a classic path: the last one loses its trailing blanks and
// dots, every other one a single trailing dot.
std::string_view ClassicElement(std::string_view element, bool last) {
    if (!last) return element.ends_with('.') ? element.substr(0, element.size() - 1) : element;
    const size_t keep = element.find_last_not_of(" .");
    return keep == std::string_view::npos ? std::string_view() : element.substr(0, keep + 1);
}

bool MadeOfDots(std::string_view element) { return element.find_first_not_of('.') == std::string_view::npos; }

}  // namespace

std::optional<std::string> ResolvedEntryName(std::string_view name) {
    if (name.empty()) return std::string();
    if (name.find('\0') != std::string_view::npos) return std::nullopt;
    if (IsSeparator(name[0]) || HoldsElementEndingColon(name)) return std::nullopt;
    std::vector<std::string_view> kept;
    for (const std::string_view element : Elements(name)) {
        if (element == "..") {
            if (kept.empty()) return std::nullopt;
            kept.pop_back();
        } else if (!element.empty() && element != ".") {
            kept.push_back(element);
        }
    }
    if (kept.empty()) return std::nullopt;
    std::string resolved;
    for (const std::string_view element : kept) {
        if (!resolved.empty()) resolved += '\\';
        resolved += element;
    }
    if (IsSeparator(name.back())) resolved += '\\';
    return resolved;
}

std::string ClassicLookupName(const std::string& resolved) {
    if (resolved.empty() || IsSeparator(resolved.back())) return resolved;
    const std::vector<std::string_view> elements = Elements(resolved);
    std::string trimmed;
    for (size_t i = 0; i < elements.size(); ++i) {
        const std::string_view element = ClassicElement(elements[i], i + 1 == elements.size());
        if (MadeOfDots(element)) return resolved;  // empty, ".", ".." or more: not a name of its own
        if (i > 0) trimmed += '\\';
        trimmed += element;
    }
    return trimmed;
}

std::optional<std::string> EntryFileName(const std::string& folder, std::string_view name) {
    return EntryFileName(Fs(), folder, name);
}

std::optional<std::string> EntryFileName(FileSystem& fs, const std::string& folder, std::string_view name) {
    std::optional<std::string> resolved = ResolvedEntryName(name);
    if (!resolved) return std::nullopt;
    std::string classic = ClassicLookupName(*resolved);
    if (classic == *resolved) return resolved;
    if (NamesKeepTrailingBlanks() && fs.Attributes(folder + *resolved) != kInvalidAttributes)
        return resolved;
    return classic;
}

}  // namespace tarnel
