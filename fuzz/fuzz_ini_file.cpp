// The INI reader and writer on arbitrary bytes.
//
// Input: the file's bytes, optionally followed by a NUL byte and a value to write.
//
// Properties: load, save and load again give the same text and the same value for every key
// (the saved text is a fixed point); every line of a file without a byte-order mark survives the
// save unchanged, in its order, unknown ones included (a marked file's lines are those it saves as); no value read is longer than 2,047 characters; and after values
// are written (to keys that exist and to new ones), saving and loading reads them back as they
// read in memory, while every line that was not written stays as it was.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/text.h"
#include "fuzz/require.h"
#include "settings/ini_file.h"

namespace {

using tarnel::IniFile;

using tarnel::fuzz::Require;

// The lines as the reader sees them: split at LF, one CR before it dropped.
std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        const size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(at, end - at));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        at = next;
    }
    return lines;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

using KeyList = std::vector<std::pair<std::string, std::string>>;

// Every (section, key) the text names, as a plain reading of the lines finds them, with the
// index of its line. Only the first of several sections of one name counts (ASCII case aside),
// and in it the first line of a key: that is the one read and written.
KeyList KeysOf(const std::vector<std::string>& lines, std::vector<size_t>* lineOfKey = nullptr) {
    KeyList keys;
    std::set<std::string> sections;
    std::set<std::pair<std::string, std::string>> seen;
    std::string section;
    bool reachable = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::string_view trimmed = Trim(line);
        if (!trimmed.empty() && trimmed.front() == '[') {
            const size_t close = trimmed.find(']');
            section =
                std::string(Trim(trimmed.substr(1, close == std::string_view::npos ? close : close - 1)));
            reachable = sections.insert(tarnel::AsciiLower(section)).second;
            continue;
        }
        const size_t equals = line.find('=');
        if (!reachable || equals == std::string::npos || trimmed.front() == ';') continue;
        const std::string_view key = Trim(std::string_view(line).substr(0, equals));
        if (key.empty() || !seen.insert({tarnel::AsciiLower(section), tarnel::AsciiLower(key)}).second)
            continue;
        keys.emplace_back(section, std::string(key));
        if (lineOfKey) lineOfKey->push_back(i);
    }
    return keys;
}

// Every key's value, read the three ways.
std::vector<std::string> Values(const IniFile& ini, const KeyList& keys) {
    std::vector<std::string> values;
    for (const auto& [section, key] : keys) {
        values.push_back(ini.ReadString(section, key, "\x01missing"));
        values.push_back(std::to_string(ini.ReadInteger(section, key, -7)));
        values.push_back(ini.ReadBool(section, key, true) ? "1" : "0");
    }
    return values;
}

bool StartsWithByteOrderMark(std::string_view text) {
    return text.starts_with("\xEF\xBB\xBF") || text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF");
}

IniFile Parsed(std::string_view text) {
    IniFile ini;
    ini.Parse(text);
    return ini;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t nul = input.find('\0');
    const std::string_view file = input.substr(0, nul);
    const std::string_view value = nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);

    const IniFile loaded = Parsed(file);
    const std::string saved = loaded.Text();
    // A file with a byte-order mark is read as that Unicode text and held as an unmarked file
    // holds it, so its lines are the ones it is saved as; every other file's lines survive as
    // they are.
    const bool marked = StartsWithByteOrderMark(file);
    const std::vector<std::string> lines = marked ? Lines(saved) : Lines(file);
    if (!marked) Require(Lines(saved) == lines, "every line survives the save, in order");
    const IniFile reloaded = Parsed(saved);
    Require(reloaded.Text() == saved, "a saved file saves again unchanged");
    const auto keys = KeysOf(lines);
    const std::vector<std::string> values = Values(loaded, keys);
    Require(Values(reloaded, keys) == values, "load, save, load gives the same values");
    for (const auto& [section, key] : keys) {
        Require(loaded.HasKey(section, key), "every key line is a key");
        Require(loaded.ReadString(section, key, "").size() <= IniFile::kMaxValueLength, "values are cut");
    }

    // Writes: the value to the first key of the file (if any), to a key of a known section that
    // may be new, and to a new section.
    IniFile changed = Parsed(marked ? std::string_view(saved) : file);
    KeyList written = {{"System", "RenameRAR"}, {"Fuzz Section", "Key"}};
    if (!keys.empty()) written.push_back(keys.front());
    for (const auto& [section, key] : written) changed.WriteString(section, key, value);
    const std::vector<std::string> inMemory = Values(changed, written);
    const IniFile changedAgain = Parsed(changed.Text());
    Require(Values(changedAgain, written) == inMemory, "written values read back after a save");
    const auto isWritten = [&written](const std::pair<std::string, std::string>& key) {
        for (const auto& [section, name] : written) {
            if (tarnel::AsciiLower(section) == tarnel::AsciiLower(key.first) &&
                tarnel::AsciiLower(name) == tarnel::AsciiLower(key.second)) {
                return true;
            }
        }
        return false;
    };
    for (const auto& key : keys) {
        if (!isWritten(key))
            Require(Values(changedAgain, {key}) == Values(loaded, {key}), "other keys keep their values");
    }
    // Only the lines of the written keys may differ: every other line of the file is still in
    // the text, in its order, among the new ones.
    std::vector<size_t> lineOfKey;
    const KeyList allKeys = KeysOf(lines, &lineOfKey);
    std::set<size_t> writtenLines;
    for (size_t k = 0; k < allKeys.size(); ++k) {
        if (isWritten(allKeys[k])) writtenLines.insert(lineOfKey[k]);
    }
    const std::vector<std::string> after = Lines(changed.Text());
    size_t at = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (writtenLines.count(i)) continue;
        while (at < after.size() && after[at] != lines[i]) ++at;
        Require(at < after.size(), "a line that was not written survives the writes");
        ++at;
    }
    return 0;
}
