#include "core/checksum_list.h"

#include <cctype>

#include "core/text.h"

namespace tarnel {

namespace {

bool IsHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

bool AllHex(std::string_view text) {
    for (const char c : text) {
        if (!IsHexDigit(c)) return false;
    }
    return !text.empty();
}

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// "\\" a backslash, "\n" a line feed, "\r" a carriage return; any other escape makes no entry.
std::optional<std::string> Unescaped(std::string_view name) {
    std::string plain;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] != '\\') {
            plain.push_back(name[i]);
            continue;
        }
        if (++i == name.size()) return std::nullopt;
        switch (name[i]) {
            case '\\': plain.push_back('\\'); break;
            case 'n': plain.push_back('\n'); break;
            case 'r': plain.push_back('\r'); break;
            default: return std::nullopt;
        }
    }
    return plain;
}

struct ParsedLine {
    std::string_view name;
    std::string_view hex;
    std::optional<DigestKind> tagged;
};

// "TAG (name) = HEX": the name runs to the last ") = ".
std::optional<ParsedLine> TaggedLine(std::string_view line) {
    const size_t open = line.find(" (");
    const size_t close = line.rfind(") = ");
    if (open == std::string_view::npos || close == std::string_view::npos || close < open + 2) return std::nullopt;
    const std::optional<DigestKind> kind = DigestKindOfTag(line.substr(0, open));
    if (!kind) return std::nullopt;
    return ParsedLine{line.substr(open + 2, close - open - 2), line.substr(close + 4), kind};
}

// "HEX  name", "HEX *name" or "HEX name".
std::optional<ParsedLine> PlainLine(std::string_view line) {
    const size_t space = line.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    std::string_view name = line.substr(space + 1);
    if (!name.empty() && (name[0] == ' ' || name[0] == '*')) name.remove_prefix(1);
    return ParsedLine{name, line.substr(0, space), std::nullopt};
}

std::string_view BaseName(std::string_view fileName) {
    const size_t cut = fileName.find_last_of("\\/");
    return cut == std::string_view::npos ? fileName : fileName.substr(cut + 1);
}

}  // namespace

ListName ListNameOf(std::string_view fileName) {
    std::string name = AsciiLower(BaseName(fileName));
    if (EndsWith(name, ".txt")) name.resize(name.size() - 4);
    for (const DigestKind kind : kDigestKinds) {
        const std::string tag = AsciiLower(DigestTag(kind));
        if (name == tag + "sums") return {ListForm::Digests, kind};
        for (const char* end : {"", "sum", "sums"}) {
            if (EndsWith(name, "." + tag + end) && name.size() > tag.size() + 1) return {ListForm::Digests, kind};
        }
    }
    return {};
}

std::string DigestListExtension(DigestKind kind) { return "." + AsciiLower(DigestTag(kind)); }

LineKind DigestLineKind(std::string& line) {
    std::string_view text = line;
    while (!text.empty() && (text[0] == ' ' || text[0] == '\t')) text.remove_prefix(1);
    if (text.empty() || text[0] == '#') return LineKind::Comment;  // a blank line counts as an empty one
    const bool escaped = text[0] == '\\';
    if (escaped) text.remove_prefix(1);
    std::optional<ParsedLine> parsed = TaggedLine(text);
    if (!parsed) parsed = PlainLine(text);
    if (!parsed || !AllHex(parsed->hex) || parsed->name.empty()) return LineKind::NotEntry;
    const std::optional<DigestKind> kind = DigestKindOfHexLength(parsed->hex.size());
    if (!kind || (parsed->tagged && parsed->tagged != kind)) return LineKind::NotEntry;
    std::optional<std::string> name = escaped ? Unescaped(parsed->name) : std::string(parsed->name);
    if (!name || name->empty()) return LineKind::NotEntry;
    line = *name + " " + std::string(parsed->hex);
    return LineKind::Entry;
}

std::optional<DigestKind> EntryDigestKind(std::string_view entryLine) {
    const std::string_view field = SfvEntryChecksum(entryLine);
    return field.size() == 8 ? std::nullopt : DigestKindOfHexLength(field.size());
}

SfvReadResult ReadChecksumList(const std::string& listPath, EntryList& entries, RunState& run,
                               ListReading* reading, std::string* errorText, std::unique_ptr<OpenFile> opened,
                               Sizing sizing) {
    ListReading found;
    const ListName named = ListNameOf(listPath);
    found.form = named.form;
    const bool namedSfv = EndsWith(AsciiLower(BaseName(listPath)), ".sfv");
    LineReader reader = SfvLineKind;
    if (named.form == ListForm::Digests) {
        reader = DigestLineKind;
    } else if (!namedSfv) {
        // A list named neither way: a line of a digest list's form is taken as one, any other
        // as an SFV line.
        reader = [&found](std::string& line) {
            std::string digestLine = line;
            if (DigestLineKind(digestLine) == LineKind::Entry) {
                found.form = ListForm::Digests;
                line = std::move(digestLine);
                return LineKind::Entry;
            }
            return SfvLineKind(line);
        };
    }
    const SfvReadResult result =
        ReadListFile(listPath, reader, entries, run, errorText, &found.notEntries, std::move(opened), sizing);
    if (reading) *reading = found;
    return result;
}

bool NeedsEscape(std::string_view name) { return name.find_first_of("\\\n\r") != std::string_view::npos; }

std::string EscapedListName(std::string_view name) {
    std::string escaped;
    for (const char c : name) {
        switch (c) {
            case '\\': escaped += "\\\\"; break;
            case '\n': escaped += "\\n"; break;
            case '\r': escaped += "\\r"; break;
            default: escaped.push_back(c);
        }
    }
    return escaped;
}

}  // namespace tarnel
