#include "settings/ini_file.h"

#include "core/text.h"
#include "core/text_file_form.h"
#include "core/unicode_text.h"
#include "platform/text_encoding.h"
#include "platform/fresh_file.h"

namespace tarnel {

namespace {

constexpr char kLineEnd[] = "\r\n";
constexpr size_t kReadChunk = 64 * 1024;
// ERROR_FILE_TOO_LARGE: the code given with the words for a file over kMaxFileSize.
constexpr uint32_t kTooLargeCode = 223;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

bool IsBlankLine(std::string_view line) { return TrimBlanks(line).empty(); }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Digits only, at most 32 significant bits.
std::optional<uint32_t> ParseHexDigits(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    uint32_t value = 0;
    for (char c : digits) {
        const int digit = HexDigit(c);
        // Checked before the shift: a value above 0x0FFFFFFF already uses its top four bits, and
        // another digit would push them out. Leading zeros do not count, so a long run of them is
        // accepted.
        if (digit < 0 || value > 0x0FFFFFFFu) return std::nullopt;
        value = (value << 4) | static_cast<uint32_t>(digit);
    }
    return value;
}

// Digits only; the magnitude may reach 2^31 so that the most negative value can be read.
std::optional<uint32_t> ParseDecimalDigits(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    uint64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(c - '0');
        // Checking after each digit keeps the 64-bit value from overflowing, however long the text
        // is.
        if (value > 0x80000000u) return std::nullopt;
    }
    return static_cast<uint32_t>(value);
}

// A value as it is read: trimmed, one pair of enclosing quotes removed, cut to the maximum.
std::string_view CleanValue(std::string_view raw) {
    std::string_view value = TrimBlanks(raw);
    // The size check keeps a lone quote from serving as both ends. Both quotes must be of the same
    // kind, and blanks inside them stay part of the value.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return value.substr(0, IniFile::kMaxValueLength);
}

// Each character is replaced one for one, so CR LF becomes two blanks. Without this, the rest of
// the value would be parsed as a line of its own at the next load.
std::string OneLine(std::string_view value) {
    std::string out(value);
    for (char& c : out) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    return out;
}

// A line (or its part before a value) of a marked file in the code page where it fits, else as it
// is: only headers and key names are ever read of these, and ours are ASCII.
std::string InCodePageWhereItFits(std::string_view text) {
    return CodePageTextFromEngine(text).value_or(std::string(text));
}

// A value of a marked file in the form a value is written in: the code page where it fits, else
// the value as it reads, after the UTF-8 mark.
std::string ValueInFileForm(std::string_view raw) {
    if (std::optional<std::string> inCodePage = CodePageTextFromEngine(raw)) return *inCodePage;
    return std::string(kUtf8Mark) + std::string(CleanValue(raw));
}

// A marked file's text without the bytes at its start that would read as a byte-order mark
// again (a mark repeated, or bytes that are no UTF-8 text): the file is written back unmarked, and
// read again it must give the same lines.
std::string_view WithoutLeadingMarks(std::string_view text) {
    for (;;) {
        if (text.starts_with(kUtf8Mark)) {
            text.remove_prefix(std::string_view(kUtf8Mark).size());
        } else if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) {
            text.remove_prefix(2);
        } else {
            return text;
        }
    }
}

}  // namespace

// The sign is taken off first and applied last, so "-$10" gives -16. A sign or prefix with no
// digits after it is refused, as is empty text.
std::optional<int32_t> ParseIntegerText(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::optional<uint32_t> magnitude;
    if (!text.empty() && text.front() == '$') {
        magnitude = ParseHexDigits(text.substr(1));
    } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        magnitude = ParseHexDigits(text.substr(2));
    } else {
        magnitude = ParseDecimalDigits(text);
        // 2147483648 is allowed only after a minus sign, where it is the lowest 32-bit value. The
        // hexadecimal branches skip this check because they accept full bit patterns.
        if (magnitude && !negative && *magnitude > 0x7FFFFFFFu) return std::nullopt;
    }
    if (!magnitude) return std::nullopt;
    // Two's complement in unsigned arithmetic: no signed overflow for the extreme values.
    const uint32_t bits = negative ? 0u - *magnitude : *magnitude;
    return static_cast<int32_t>(bits);
}

// One line of the file, without its line end. For a key line, `valueStart` is the offset of its
// value; everything before it (the key as spelled, "=", blanks) is kept on rewrite.
struct IniFile::Line {
    std::string text;
    size_t valueStart = std::string::npos;
};

// A section header and the lines up to the next header. Lines read from the file stay in
// `body`, which never changes size after parsing; keys added later go to `added`, which is
// written after the last non-blank line of the body, so a blank line before the next section
// stays where it was.
struct IniFile::Section {
    bool hasHeader = false;  // false only for the lines before the first header
    std::string header;
    std::vector<Line> body;
    size_t tailStart = 0;  // body[tailStart..] are the trailing blank lines
    std::vector<Line> added;
    // Lower-cased key -> index: below body.size() in body, else in added.
    std::unordered_map<std::string, size_t> keys;

    // One index runs through both lists: with 5 lines in `body`, index 6 is added[1].
    const Line& At(size_t index) const {
        return index < body.size() ? body[index] : added[index - body.size()];
    }
    Line& At(size_t index) { return index < body.size() ? body[index] : added[index - body.size()]; }
};

// Parsing empty text creates the section without a header, which Parse also puts first for every
// later text.
IniFile::IniFile() { Parse({}); }
// Defined here, where Section is complete, because destroying the unique_ptr elements needs the
// full type.
IniFile::~IniFile() = default;
IniFile::IniFile(IniFile&&) noexcept = default;
IniFile& IniFile::operator=(IniFile&&) noexcept = default;

void IniFile::Parse(std::string_view text) {
    TextDecoder decoder;
    std::string decoded;
    decoder.Feed(text, decoded);
    decoder.Finish(decoded);
    if (decoder.form() == TextForm::Unmarked) {
        ParseLines(decoded);
        return;
    }
    ParseLines(WithoutLeadingMarks(decoded));
    BringIntoFileForm();
}

void IniFile::BringIntoFileForm() {
    for (const auto& section : sections_) {
        section->header = InCodePageWhereItFits(section->header);
        for (Line& line : section->body) {
            if (line.valueStart == std::string::npos) {
                line.text = InCodePageWhereItFits(line.text);
                continue;
            }
            const std::string_view text(line.text);
            std::string prefix = InCodePageWhereItFits(text.substr(0, line.valueStart));
            const std::string value = ValueInFileForm(text.substr(line.valueStart));
            line.valueStart = prefix.size();
            line.text = prefix + value;
        }
    }
}

void IniFile::ParseLines(std::string_view text) {
    sections_.clear();
    sectionIndex_.clear();
    sections_.push_back(std::make_unique<Section>());
    Section* current = sections_.back().get();

    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        const size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        pos = next;

        const std::string_view trimmed = TrimBlanks(line);
        if (!trimmed.empty() && trimmed.front() == '[') {
            const size_t close = trimmed.find(']');
            const std::string_view name =
                TrimBlanks(trimmed.substr(1, close == std::string_view::npos ? close : close - 1));
            sections_.push_back(std::make_unique<Section>());
            current = sections_.back().get();
            current->hasHeader = true;
            current->header = std::string(line);
            sectionIndex_.emplace(AsciiLower(name), sections_.size() - 1);
            continue;
        }

        Line entry{std::string(line), std::string::npos};
        const size_t equals = line.find('=');
        if (current->hasHeader && equals != std::string_view::npos && trimmed.front() != ';') {
            const std::string_view key = TrimBlanks(line.substr(0, equals));
            if (!key.empty()) {
                // A rewrite keeps the blanks after "=" too: "Key = 0" becomes "Key = 1".
                size_t valueStart = equals + 1;
                while (valueStart < line.size() && IsBlank(line[valueStart])) ++valueStart;
                entry.valueStart = valueStart;
                current->keys.emplace(AsciiLower(key), current->body.size());
            }
        }
        current->body.push_back(std::move(entry));
        if (!IsBlankLine(line)) current->tailStart = current->body.size();
    }
}

bool IniFile::Load(const std::string& path, IoError* error) {
    // Cleared before anything can fail, so each failing return leaves an empty IniFile.
    Parse({});
    FileSystem& fs = Fs();
    IoError failure;
    std::unique_ptr<OpenFile> file =
        fs.Open(path, Access::Read, Share::ReadWrite, Disposition::OpenExisting, &failure);
    // A failed open counts as a missing file only if the path has no attributes either; otherwise
    // the open's error is returned below.
    if (!file && fs.Attributes(path) == kInvalidAttributes) return true;
    std::string text;
    if (file) {
        std::string chunk(kReadChunk, '\0');
        for (;;) {
            const std::optional<size_t> count = file->Read(chunk.data(), chunk.size(), &failure);
            if (!count) {
                // Dropping the file marks the failure for the check after the loop, which returns
                // `failure`.
                file.reset();
                break;
            }
            if (*count == 0) break;
            // The bytes actually read are counted, before they are appended, so a file that grows
            // while being read cannot exceed the limit either.
            if (text.size() + *count > kMaxFileSize) {
                failure = {kTooLargeCode,
                           "the settings file is larger than " + std::to_string(kMaxFileSize) +
                               " bytes: it is not read (and not rewritten); the defaults are used"};
                file.reset();
                break;
            }
            text.append(chunk.data(), *count);
        }
    }
    if (!file) {
        if (error) *error = failure;
        return false;
    }
    IoError ignored;  // the text is read: a failure to close a reading handle loses nothing
    file->Close(&ignored);
    Parse(text);
    return true;
}

std::string IniFile::Text() const {
    size_t size = 0;
    // Adds up the lengths first so the output needs one allocation; the 2 is for CR LF.
    auto measure = [&size](const Line& line) { size += line.text.size() + 2; };
    for (const auto& section : sections_) {
        if (section->hasHeader) size += section->header.size() + 2;
        for (const Line& line : section->body) measure(line);
        for (const Line& line : section->added) measure(line);
    }
    std::string out;
    out.reserve(size);
    auto emit = [&out](const std::string& line) {
        out += line;
        out += kLineEnd;
    };
    for (const auto& section : sections_) {
        if (section->hasHeader) emit(section->header);
        for (size_t i = 0; i < section->tailStart; ++i) emit(section->body[i].text);
        // Added keys go between the last non-blank line and the trailing blank lines, so the gap
        // before the next header stays.
        for (const Line& line : section->added) emit(line.text);
        for (size_t i = section->tailStart; i < section->body.size(); ++i) emit(section->body[i].text);
    }
    return out;
}

bool IniFile::Save(const std::string& path, IoError* error) const {
    FileSystem& fs = Fs();
    IoError failure;
    FreshFile fresh = CreateFreshFile(path + ".tmp", Share::None, &failure);
    const std::string& temporary = fresh.path;
    std::unique_ptr<OpenFile>& file = fresh.file;
    if (file) {
        const std::string text = Text();
        // Closing is part of the success test: if it reports an error, the target is not replaced.
        const bool written = file->Write(text.data(), text.size(), &failure) && file->Close(&failure);
        // The file was created with Share::None, so the handle must be gone before the file can be
        // renamed or deleted.
        file.reset();
        if (written && fs.ReplaceFile(temporary, path, &failure)) return true;
        // A separate error object keeps a failed deletion from overwriting the failure that is
        // reported to the caller.
        IoError ignored;
        fs.DeleteFile(temporary, &ignored);
    }
    if (error) *error = failure;
    return false;
}

const IniFile::Section* IniFile::FindSectionConst(std::string_view section) const {
    const auto found = sectionIndex_.find(AsciiLower(section));
    return found == sectionIndex_.end() ? nullptr : sections_[found->second].get();
}

IniFile::Section* IniFile::FindSection(std::string_view section) {
    // Casting const away is allowed because this method is not const, so the sections it reaches
    // are modifiable.
    return const_cast<Section*>(FindSectionConst(section));
}

const IniFile::Line* IniFile::FindLine(std::string_view section, std::string_view key) const {
    const Section* found = FindSectionConst(section);
    if (!found) return nullptr;
    const auto entry = found->keys.find(AsciiLower(key));
    // The pointer may point into `added`, so it holds only until the next write or Parse.
    return entry == found->keys.end() ? nullptr : &found->At(entry->second);
}

bool IniFile::HasKey(std::string_view section, std::string_view key) const {
    return FindLine(section, key) != nullptr;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
    const Line* line = FindLine(section, key);
    if (!line) return std::string(defaultValue);
    // The first cut applies to the bytes as stored in the file, before they are converted to
    // engine text.
    std::string value =
        EngineTextOfTextFile(CleanValue(std::string_view(line->text).substr(line->valueStart)));
    if (value.size() > kMaxValueLength) value.resize(kMaxValueLength);  // UTF-16 may grow in UTF-8
    return value;
}

int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, int32_t defaultValue) const {
    const Line* line = FindLine(section, key);
    if (!line) return defaultValue;
    return ParseIntegerText(CleanValue(std::string_view(line->text).substr(line->valueStart)))
        .value_or(defaultValue);
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
    // The default travels as 1 or 0, so a text such as "yes", which is not an integer, gives the
    // default back.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    Section* target = FindSection(section);
    if (!target) {
        auto added = std::make_unique<Section>();
        added->hasHeader = true;
        added->header.append("[").append(section).append("]");
        // The size before the push is the index the new section is about to get.
        sectionIndex_.emplace(AsciiLower(section), sections_.size());
        sections_.push_back(std::move(added));
        target = sections_.back().get();
    }
    const std::string lowerKey = AsciiLower(key);
    const auto entry = target->keys.find(lowerKey);
    if (entry != target->keys.end()) {
        Line& line = target->At(entry->second);
        // Cutting at valueStart keeps the key, the "=" and the blanks after it, and leaves
        // valueStart right for the next write. Old quotes go with the old value: Name = "a"
        // becomes Name = b.
        line.text.resize(line.valueStart);
        line.text += OneLine(TextFileBytes(value));
        return;
    }
    Line line;
    line.text = std::string(key) + "=";
    // Set before the value is appended, so it points just past the "=".
    line.valueStart = line.text.size();
    line.text += OneLine(TextFileBytes(value));
    // Computed before the push, this is the index by which At will find the line in `added`.
    target->keys.emplace(lowerKey, target->body.size() + target->added.size());
    target->added.push_back(std::move(line));
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
    WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

}  // namespace tarnel
