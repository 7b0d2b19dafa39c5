#include "core/text.h"

#include <cstdio>

#include "platform/file_system.h"

namespace tarnel {

namespace {
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

std::string AsciiUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = UpperAscii(c);
    return out;
}

std::string AsciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = LowerAscii(c);
    return out;
}

std::string CaseFolded(std::string_view text) { return AsciiLower(text); }

bool SameTextIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CaseFolded(a) == CaseFolded(b);
}

std::string FileNameComparisonForm(std::string_view text) {
    return Fs().NamesIgnoreCase() ? CaseFolded(text) : std::string(text);
}

size_t LastSeparator(std::string_view path, bool orColon) {
    // i is tested before it is decremented, so the body runs from the last index down to 0 and an
    // empty path never enters it.
    for (size_t i = path.size(); i-- > 0;) {
        if (path[i] == '\\' || (orColon && path[i] == ':' && ColonEndsElement(path, i))) return i;
    }
    return std::string_view::npos;
}

std::string FolderOf(std::string_view path) {
    const size_t at = LastSeparator(path);
    return at == std::string_view::npos ? std::string() : std::string(path.substr(0, at + 1));
}

std::string LastElement(std::string_view path) {
    const size_t at = LastSeparator(path, true);
    return at == std::string_view::npos ? std::string(path) : std::string(path.substr(at + 1));
}

void ForEachLine(std::string_view text, const std::function<bool(std::string_view)>& take) {
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find_first_of("\r\n", start);
        if (!take(text.substr(start, end == std::string_view::npos ? end : end - start))) return;
        if (end == std::string_view::npos) return;
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
    }
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    ForEachLine(text, [&lines](std::string_view line) {
        lines.emplace_back(line);
        return true;
    });
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

std::string Hex8(uint32_t value) {
    // Eight digits and the terminating zero: 0x1A gives 0000001A.
    char text[9];
    std::snprintf(text, sizeof text, "%8.8X", value);
    return text;
}

}  // namespace tarnel
