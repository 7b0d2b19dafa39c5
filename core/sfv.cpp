#include "core/sfv.h"

#include <memory>

#include "core/text.h"
#include "platform/file_system.h"

namespace tarnel {

namespace {

constexpr size_t kSfvBlockSize = 40000;

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Splits on LF, drops every CR; `line` carries over an unfinished line between blocks.
void SplitBlock(std::string_view block, std::string& line, std::vector<std::string>& lines) {
    for (const char c : block) {
        if (c == '\n') {
            lines.push_back(std::move(line));
            line.clear();
        } else if (c != '\r') {
            line.push_back(c);
        }
    }
}

void KeepEntryLines(std::vector<std::string>& lines, std::vector<std::string>& entries) {
    for (std::string& line : lines) {
        if (line.empty() || line[0] == ';' || !IsSfvEntryLine(line)) continue;
        entries.push_back(std::move(line));
    }
}

}  // namespace

bool IsSfvEntryLine(std::string_view line) {
    const size_t space = line.rfind(' ');
    std::string_view field;
    if (space != std::string_view::npos && line.size() - space - 1 == 8) {
        field = line.substr(space + 1);
    } else if (line.size() == 8) {
        field = line;
    } else {
        return false;
    }
    for (const char c : field) {
        if (!IsHexDigit(c)) return false;
    }
    return true;
}

std::string SfvEntryName(std::string_view line) {
    return line.size() > 9 ? std::string(line.substr(0, line.size() - 9)) : std::string();
}

std::string_view SfvEntryChecksum(std::string_view line) {
    return line.size() >= 8 ? line.substr(line.size() - 8) : line;
}

bool EntryNameLeavesFolder(std::string_view name) {
    if (name.empty()) return false;
    if (IsSeparator(name[0]) || name.find(':') != std::string_view::npos) return true;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = start;
        while (end < name.size() && !IsSeparator(name[end])) ++end;
        if (name.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

uint64_t ListedFileSize(const std::string& path) {
    const std::optional<DirEntry> entry = Fs().FindEntry(path);
    if (!entry || (entry->attributes & kAttrDirectory) != 0) return 0;
    return entry->size;
}

void ParseSfvText(std::string_view bytes, std::vector<std::string>& entries) {
    std::vector<std::string> lines;
    std::string line;
    SplitBlock(bytes, line, lines);
    if (!line.empty()) lines.push_back(std::move(line));
    KeepEntryLines(lines, entries);
}

SfvReadResult ReadSfvFile(const std::string& sfvPath, std::vector<std::string>& entries, RunState& run,
                          std::string* errorText) {
    IoError error;
    std::unique_ptr<OpenFile> file =
        Fs().Open(sfvPath, Access::Read, Share::ReadWrite, Disposition::OpenExisting, &error);
    if (!file) return SfvReadResult::NotOpened;

    std::vector<std::string> lines;
    std::string line;
    std::unique_ptr<char[]> block(new char[kSfvBlockSize]);
    for (;;) {
        const std::optional<size_t> got = file->Read(block.get(), kSfvBlockSize, &error);
        if (!got) {
            if (errorText) *errorText = error.text;
            return SfvReadResult::ReadError;
        }
        if (*got == 0) break;
        SplitBlock(std::string_view(block.get(), *got), line, lines);
    }
    file->Close(&error);
    if (!line.empty()) lines.push_back(std::move(line));

    const size_t first = entries.size();
    KeepEntryLines(lines, entries);
    const std::string folder = FolderOf(sfvPath);
    for (size_t i = first; i < entries.size(); ++i) {
        const std::string name = SfvEntryName(entries[i]);
        if (EntryNameLeavesFolder(name)) continue;
        run.BytesTotal += ListedFileSize(folder + name);
    }
    return SfvReadResult::Read;
}

}  // namespace tarnel
