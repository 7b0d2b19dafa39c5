// The SFV reader and its line test on arbitrary bytes.
//
// Properties: the text is the bytes after a UTF-8 byte-order mark, the UTF-8 form of the units
// after a UTF-16 mark (an unpaired surrogate or a last odd byte gives U+FFFD), or the bytes as
// they are; its entries are exactly the lines (LF ends a line, every CR is dropped) that are
// neither empty nor comments and whose last eight characters, after a space or as the whole
// line, are hexadecimal digits, in file order; every entry passes the line test and is its
// name, a space and its checksum field put together again; and the reader of files gives the
// same entries as the reader of text, adding to the byte total only the sizes of listed files
// that lie inside the folder.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/entry_name.h"
#include "core/sfv.h"
#include "fuzz/memory_file_system.h"
#include "fuzz/require.h"

namespace {

using tarnel::fuzz::MemoryFileSystem;

using tarnel::fuzz::Require;

bool Hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The line rule, written out plainly.
bool ModelEntry(const std::string& line) {
    if (line.empty() || line[0] == ';') return false;
    std::string field;
    const size_t space = line.rfind(' ');
    if (space != std::string::npos && line.size() - space == 9) {
        field = line.substr(space + 1);
    } else if (line.size() == 8) {
        field = line;
    } else {
        return false;
    }
    for (const char c : field) {
        if (!Hex(c)) return false;
    }
    return true;
}

void PutUtf8(uint32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// UTF-16 units (little- or big-endian) after their mark, written out as UTF-8.
std::string ModelUtf16(std::string_view units, bool littleEndian) {
    std::vector<uint32_t> unit;
    for (size_t i = 0; i + 1 < units.size(); i += 2) {
        const auto a = static_cast<uint8_t>(units[i]);
        const auto b = static_cast<uint8_t>(units[i + 1]);
        unit.push_back(littleEndian ? (a | (b << 8)) : ((a << 8) | b));
    }
    std::string text;
    for (size_t i = 0; i < unit.size(); ++i) {
        const uint32_t u = unit[i];
        const bool high = u >= 0xD800 && u <= 0xDBFF;
        const bool lowNext = i + 1 < unit.size() && unit[i + 1] >= 0xDC00 && unit[i + 1] <= 0xDFFF;
        if (high && lowNext) {
            PutUtf8(0x10000 + ((u - 0xD800) << 10) + (unit[i + 1] - 0xDC00), text);
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            PutUtf8(0xFFFD, text);
        } else {
            PutUtf8(u, text);
        }
    }
    if (units.size() % 2 != 0) PutUtf8(0xFFFD, text);
    return text;
}

std::string ModelText(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return std::string(bytes.substr(3));
    if (bytes.substr(0, 2) == "\xFF\xFE") return ModelUtf16(bytes.substr(2), true);
    if (bytes.substr(0, 2) == "\xFE\xFF") return ModelUtf16(bytes.substr(2), false);
    return std::string(bytes);
}

std::vector<std::string> ModelEntries(std::string_view bytes) {
    std::vector<std::string> lines(1);
    for (const char c : ModelText(bytes)) {
        if (c == '\n') {
            lines.emplace_back();
        } else if (c != '\r') {
            lines.back() += c;
        }
    }
    std::vector<std::string> entries;
    for (const std::string& line : lines) {
        if (ModelEntry(line)) entries.push_back(line);
    }
    return entries;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    tarnel::EntryList parsed;
    tarnel::ParseSfvText(bytes, parsed);
    const std::vector<std::string> entries(parsed.begin(), parsed.end());
    Require(entries == ModelEntries(bytes), "the entries are the lines the rule keeps");

    for (const std::string& entry : entries) {
        Require(tarnel::IsSfvEntryLine(entry), "every entry passes the line test");
        Require(entry.find_first_of("\r\n") == std::string::npos, "no entry holds a line end");
        const std::string name = tarnel::SfvEntryName(entry);
        const std::string_view field = tarnel::SfvEntryChecksum(entry);
        Require(field.size() == 8, "the checksum field has eight characters");
        Require(entry.size() == 8 ? name.empty() : name + " " + std::string(field) == entry,
                "name, space and field give the line back");
        const size_t colon = name.find(':');
        const bool drive = colon != std::string::npos && tarnel::ColonEndsElement(name, colon);
        if (!name.empty() &&
            (name[0] == '\\' || name[0] == '/' || drive || name.find('\0') != std::string::npos)) {
            Require(tarnel::EntryNameLeavesFolder(name),
                    "a rooted, drive or NUL-holding name leaves the folder");
        }
    }

    // The same bytes as a file: the same entries, and the sizes of the listed files that stay in
    // the folder, each found under the name its entry finds it by. Every such file is of one
    // byte; a file under a leaving name as written is of 1,000.
    MemoryFileSystem fs;
    const std::string folder = "C:\\set\\";
    fs.files[folder + "list.sfv"] = std::string(bytes);
    tarnel::ScopedFileSystem installed(fs);
    std::vector<std::string> found;
    for (const std::string& entry : entries) {
        const std::string name = tarnel::SfvEntryName(entry);
        const std::optional<std::string> file = tarnel::EntryFileName(folder, name);
        Require(file.has_value() != tarnel::EntryNameLeavesFolder(name), "a leaving name finds no file");
        if (!name.empty() && !file) fs.files.try_emplace(folder + name, std::string(1000, 'x'));
        found.push_back(file && !file->empty() ? folder + *file : std::string());
    }
    uint64_t inside = 0;
    for (const std::string& path : found) {
        if (!path.empty()) fs.files.try_emplace(path, std::string(1, 'x'));
    }
    for (const std::string& path : found) {
        if (!path.empty()) inside += fs.files[path].size();
    }
    tarnel::EntryList read;
    tarnel::RunState run;
    Require(tarnel::ReadSfvFile(folder + "list.sfv", read, run) == tarnel::SfvReadResult::Read,
            "the file reads");
    Require(read == parsed, "the file gives the entries of its text");
    Require(run.BytesTotal == inside, "only listed files inside the folder count");
    return 0;
}
