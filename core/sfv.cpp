#include "core/sfv.h"

#include <memory>
#include <optional>
#include <string>

#include "core/entry_name.h"
#include "core/text.h"
#include "core/unicode_text.h"
#include "platform/file_system.h"
#include "platform/text_encoding.h"

namespace tarnel {

namespace {

constexpr size_t kSfvBlockSize = 40000;

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// True when the entry lines of a file without a byte-order mark are UTF-8 rather than text in the
// ANSI code page: all of them are valid UTF-8, one holds a character past ASCII, and one is not
// valid in the code page. A file valid in the code page (a GBK file under code page 936) is
// therefore always read in it; LF and CR are never part of a double-byte character, so each line of
// such a file is valid on its own.
bool UnmarkedEntriesAreUtf8(const EntryList& entries, size_t first) {
    bool beyondAscii = false;
    bool beyondCodePage = false;
    for (size_t i = first; i < entries.size(); ++i) {
        if (!IsValidUtf8(entries[i])) return false;
        beyondAscii = beyondAscii || HasNonAscii(entries[i]);
        beyondCodePage = beyondCodePage || !IsValidAnsiText(entries[i]);
    }
    return beyondAscii && beyondCodePage;
}

// Brings the entry lines from `first` on into the engine's form of names: marked text and unmarked
// UTF-8 from UTF-8, other unmarked text from the code page (on POSIX both leave the bytes as they
// are, and so does every ANSI code page with ASCII, so the lines up to the first beyond ASCII stay
// where they are).
void ToEngineText(TextForm form, EntryList& entries, size_t first) {
    if (form != TextForm::Unmarked || !BomlessTextUsesAnsiCodePage()) return;
    if (UnmarkedEntriesAreUtf8(entries, first)) return;  // UTF-8 is the engine's form already
    size_t from = first;
    while (from < entries.size() && !HasNonAscii(entries[from])) ++from;
    if (from == entries.size()) return;
    EntryList converted;
    for (size_t i = from; i < entries.size(); ++i) converted.Add(EngineTextFromCodePage(entries[i]));
    entries.Truncate(from);
    for (const std::string_view line : converted) entries.Add(line);
}

// Collects the entry lines of SFV text fed in blocks: LF ends a line, every CR is dropped. This is
// the SFV file's own rule, not SplitLines' (there a lone CR ends a line). Each finished line is
// tested at once, so only the entries are ever held; a line is dropped as soon as it grows past
// the longest entry line. The bytes first pass the decoder, so a file with a byte-order mark is
// split as UTF-8.
class EntryCollector {
public:
    EntryCollector(EntryList& entries, const LineReader& reader)
        : entries_(entries), first_(entries.size()), reader_(reader) {}

    void Feed(std::string_view block) {
        text_.clear();
        decoder_.Feed(block, text_);
        Split();
    }

    // The last line needs no line end. Then the entries are brought into the engine's form.
    void Finish() {
        text_.clear();
        decoder_.Finish(text_);
        Split();
        if (!line_.empty() || overlong_) Keep();
        ToEngineText(decoder_.form(), entries_, first_);
    }

    // Non-empty lines that were neither an entry nor a comment.
    size_t notEntries() const { return notEntries_; }

private:
    void Split() {
        for (const char c : text_) {
            if (c == '\n') {
                Keep();
            } else if (c != '\r' && !overlong_) {
                line_.push_back(c);
                overlong_ = line_.size() > kLongestEntryLine;
            }
        }
    }

    void Keep() {
        if (overlong_) {
            ++notEntries_;  // no entry of any list is this long
        } else if (!line_.empty()) {
            const LineKind kind = reader_(line_);
            if (kind == LineKind::Entry) entries_.Add(line_);
            if (kind == LineKind::NotEntry) ++notEntries_;
        }
        line_.clear();
        overlong_ = false;
    }

    EntryList& entries_;
    const size_t first_;
    const LineReader& reader_;
    size_t notEntries_ = 0;
    TextDecoder decoder_;
    std::string text_;
    std::string line_;
    bool overlong_ = false;  // the line so far is longer than any entry: the rest of it is skipped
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
    const size_t space = line.rfind(' ');
    return space == std::string_view::npos ? std::string() : std::string(line.substr(0, space));
}

std::string_view SfvEntryChecksum(std::string_view line) {
    const size_t space = line.rfind(' ');
    return space == std::string_view::npos ? line : line.substr(space + 1);
}

LineKind SfvLineKind(std::string& line) {
    if (line[0] == ';') return LineKind::Comment;
    return IsSfvEntryLine(line) ? LineKind::Entry : LineKind::NotEntry;
}

bool EntryNameLeavesFolder(std::string_view name) { return !ResolvedEntryName(name); }

uint64_t ListedFileSize(const std::string& path) { return Fs().ListedSize(path); }

std::string EntryLookupPath(FileSystem& fs, const std::string& folder, std::string_view line) {
    const std::optional<std::string> file = EntryFileName(fs, folder, SfvEntryName(line));
    return file && !file->empty() ? folder + *file : std::string();
}

void SizeEntries(const std::string& folder, const EntryList& entries, size_t first, RunState& run) {
    for (size_t i = first; i < entries.size() && !run.StopFlag; ++i) {
        const std::string path = EntryLookupPath(Fs(), folder, entries[i]);
        if (!path.empty()) run.BytesTotal += ListedFileSize(path);
    }
}

void ParseSfvText(std::string_view bytes, EntryList& entries) {
    const LineReader reader = SfvLineKind;
    EntryCollector collector(entries, reader);
    collector.Feed(bytes);
    collector.Finish();
}

SfvReadResult ReadSfvFile(const std::string& sfvPath, EntryList& entries, RunState& run,
                          std::string* errorText) {
    return ReadListFile(sfvPath, SfvLineKind, entries, run, errorText);
}

SfvReadResult ReadListFile(const std::string& sfvPath, const LineReader& reader, EntryList& entries,
                           RunState& run, std::string* errorText, size_t* notEntries,
                           std::unique_ptr<OpenFile> opened, Sizing sizing) {
    IoError error;
    std::unique_ptr<OpenFile> file =
        opened ? std::move(opened)
               : Fs().Open(sfvPath, Access::Read, Share::ReadWrite, Disposition::OpenExisting, &error);
    if (!file) {
        if (errorText) *errorText = error.text;
        return SfvReadResult::NotOpened;
    }

    const size_t first = entries.size();
    EntryCollector collector(entries, reader);
    std::unique_ptr<char[]> block(new char[kSfvBlockSize]);
    for (;;) {
        const std::optional<size_t> got = file->Read(block.get(), kSfvBlockSize, &error);
        if (!got) {
            entries.Truncate(first);  // a file read in part changes nothing
            if (errorText) *errorText = error.text;
            return SfvReadResult::ReadError;
        }
        if (*got == 0) break;
        collector.Feed(std::string_view(block.get(), *got));
    }
    file->Close(&error);
    collector.Finish();
    if (notEntries) *notEntries = collector.notEntries();

    if (sizing == Sizing::WhileRead) SizeEntries(FolderOf(sfvPath), entries, first, run);
    return SfvReadResult::Read;
}

}  // namespace tarnel
