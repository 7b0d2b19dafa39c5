#include "create/sfv_text.h"

#include <cinttypes>
#include <cstdio>

#include "core/text.h"
#include "core/text_file_form.h"
#include "create/exclusion.h"
#include "platform/text_encoding.h"

namespace tarnel {

namespace {
constexpr char kCtrlZ = 26;

// The included text as comment lines, closed by ";".
std::string IncludedBlock(std::string_view text) {
    std::string block;
    for (const std::string& line : NfoLines(text)) block += "; " + line + "\r\n";
    return block + ";\r\n";
}
}  // namespace

std::string SfvNameFromFiles(const std::vector<std::string>& sortedNames, const std::string& folder) {
    // Name order outranks the order of the extensions: "a.zip" sorted before "b.rar" gives
    // "a.sfv".
    for (const std::string& name : sortedNames) {
        const std::string extension = AsciiUpper(FileExtension(name));
        for (const std::string_view naming : kNamingExtensions) {
            if (extension == naming) return name.substr(0, name.size() - naming.size()) + ".sfv";
        }
    }
    std::string withoutBackslash = folder;
    const size_t last = LastSeparator(withoutBackslash);
    // In "C:\pics\" the last separator is at 7 and the size is 8, so it goes and the last element
    // is "pics".
    if (last != std::string::npos && last + 1 == withoutBackslash.size()) withoutBackslash.pop_back();
    return LastElement(withoutBackslash) + ".sfv";
}

std::string FirstHeadLine(const std::string& banner, const CalendarTime& now) {
    return "; " + banner + ShortDateText(now) + " at " + LongTimeText(now);
}

std::string FormatFileInfoLine(const DirEntry& entry) {
    const CalendarTime created = CalendarOfFileTime(entry.creation);
    std::string when = ShortDateText(created);
    if (!created.IsMidnight()) {
        when += ' ';
        when += LongTimeText(created);
    }
    // Nine is a minimum width, so larger sizes widen the line instead of being cut; 64 bits need
    // at most 20 digits, which fit.
    char size[32];
    std::snprintf(size, sizeof size, "%9" PRIu64, entry.size);
    return std::string(size) + "  " + when + "  " + entry.name;
}

std::string FileInfoLine(const std::string& path) {
    const std::optional<DirEntry> entry = Fs().FindEntry(path);
    return entry ? FormatFileInfoLine(*entry) : std::string();
}

std::vector<std::string> NfoLines(std::string_view text) {
    // Without a Ctrl-Z, find gives npos and substr keeps the whole text.
    return SplitLines(text.substr(0, text.find(kCtrlZ)));
}

std::string SfvFileBytes(const std::string& head, const std::optional<std::string>& included,
                         const std::string& rest) {
    const std::optional<std::string> headBytes = CodePageTextFromEngine(head);
    const std::optional<std::string> restBytes = CodePageTextFromEngine(rest);
    // One name without a code page form sends the head to UTF-8 too, so the file never mixes
    // encodings.
    if (headBytes && restBytes) return *headBytes + (included ? IncludedBlock(*included) : "") + *restBytes;
    return std::string(kUtf8Mark) + head + (included ? IncludedBlock(EngineTextOfTextFile(*included)) : "") +
           rest;
}

std::string EntryLine(const std::string& name, uint32_t crc) { return name + " " + Hex8(crc); }

std::string StoppedRunNote(size_t done, size_t total) {
    return "stopped after " + std::to_string(done) + " of " + std::to_string(total) + " files";
}

std::string StoppedRunLine(const std::string& note, char commentMark) {
    return std::string(1, commentMark) + " The run was " + note;
}

std::string CreatedFilesText(const std::vector<std::string>& paths, const std::string& stoppedNote) {
    std::string text = "The Following File(s) Where Created..\r\n\r\n";
    for (size_t i = 0; i < paths.size(); ++i) {
        text += paths[i];
        if (i + 1 == paths.size() && !stoppedNote.empty()) text += " (" + stoppedNote + ")";
        text += "\r\n";
    }
    return text;
}

std::vector<std::string> PickedNames(std::string_view text) {
    std::vector<std::string> names = SplitLines(text);
    std::erase(names, std::string());
    return names;
}

std::string WithSfvExtension(const std::string& name) {
    if (name.empty()) return name;
    // Only the last element is searched, so a dot in a folder name does not count; "a.txt" becomes
    // "a.txt.sfv", and a second call changes nothing.
    const std::string element = LastElement(name);
    const size_t dot = element.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : element.substr(dot);
    return AsciiLower(extension) == ".sfv" ? name : name + ".sfv";
}

}  // namespace tarnel
