#include "core/sfv.h"

#include <memory>

#include "core/text.h"
#include "platform/file_system.h"

namespace tarnel {

namespace {

constexpr size_t kSfvBlockSize = 40000;

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Collects the entry lines of SFV text fed in blocks: LF ends a line, every CR is dropped. Each
// finished line is tested at once, so only the entries are ever held.
class EntryCollector {
public:
    explicit EntryCollector(std::vector<std::string>& entries) : entries_(entries) {}

    void Feed(std::string_view block) {
        for (const char c : block) {
            if (c == '\n') {
                Keep();
            } else if (c != '\r') {
                line_.push_back(c);
            }
        }
    }

    // The last line needs no line end.
    void Finish() {
        if (!line_.empty()) Keep();
    }

private:
    void Keep() {
        if (!line_.empty() && line_[0] != ';' && IsSfvEntryLine(line_)) entries_.push_back(line_);
        line_.clear();
    }

    std::vector<std::string>& entries_;
    std::string line_;
};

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
    EntryCollector collector(entries);
    collector.Feed(bytes);
    collector.Finish();
}

SfvReadResult ReadSfvFile(const std::string& sfvPath, std::vector<std::string>& entries, RunState& run,
                          std::string* errorText) {
    IoError error;
    std::unique_ptr<OpenFile> file =
        Fs().Open(sfvPath, Access::Read, Share::ReadWrite, Disposition::OpenExisting, &error);
    if (!file) return SfvReadResult::NotOpened;

    const size_t first = entries.size();
    EntryCollector collector(entries);
    std::unique_ptr<char[]> block(new char[kSfvBlockSize]);
    for (;;) {
        const std::optional<size_t> got = file->Read(block.get(), kSfvBlockSize, &error);
        if (!got) {
            entries.resize(first);  // a file read in part changes nothing
            if (errorText) *errorText = error.text;
            return SfvReadResult::ReadError;
        }
        if (*got == 0) break;
        collector.Feed(std::string_view(block.get(), *got));
    }
    file->Close(&error);
    collector.Finish();

    const std::string folder = FolderOf(sfvPath);
    for (size_t i = first; i < entries.size(); ++i) {
        const std::string name = SfvEntryName(entries[i]);
        if (!EntryNameLeavesFolder(name)) run.BytesTotal += ListedFileSize(folder + name);
    }
    return SfvReadResult::Read;
}

}  // namespace tarnel
