#include "verify/path_routines.h"

#include "core/text.h"
#include "platform/file_system.h"

namespace tarnel {

EntryKind ClassifyEntry(bool listingValid, uint32_t attributes, const std::string& name) {
    if (!listingValid || name.empty() || name == "." || name == "..") return EntryKind::Skip;
    // The invalid value is tested first: with all bits set it would otherwise pass for a linked
    // folder.
    if (attributes == kInvalidAttributes || (attributes & kAttrDirectory) == 0) return EntryKind::File;
    return (attributes & kAttrReparsePoint) != 0 ? EntryKind::LinkedFolder : EntryKind::Folder;
}

bool IsWritableName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && LastSeparator(name) == std::string::npos;
}

bool IsPlainFileName(const std::string& name) {
    return IsWritableName(name) && name.find(':') == std::string::npos &&
           name.find_first_not_of(". ") != std::string::npos;
}

std::optional<DirEntry> FolderEntry(const std::string& path) {
    std::optional<DirEntry> entry = Fs().FindEntry(path);
    if (!entry) return std::nullopt;
    // The search gives the stored spelling of the element, or the long form of a short name. A
    // name that is neither (on Windows, "con.sfv" finds the device "con") is no entry of the
    // folder.
    const std::string element = LastElement(path);
    const bool sameName = AsciiLower(entry->name) == AsciiLower(element);
    if (!sameName && element.find('~') == std::string::npos) return std::nullopt;
    return entry;
}

std::string LongFileName(const std::string& path) {
    const std::optional<DirEntry> entry = FolderEntry(path);
    return entry ? entry->name : LastElement(path);
}

std::string ExpandLongPath(const std::string& path) {
    if (path.find('~') == std::string::npos) return path;

    std::string working = path;
    const size_t last = LastSeparator(working);
    // With the closing separator left on, the first element looked up would be empty.
    if (last != std::string::npos && last + 1 == working.size()) working.pop_back();

    std::string result = "\\";
    // Works from the last element to the front: "C:\PROGRA~1" puts "\Program Files" before the
    // closing backslash and is cut to "C:", which ends the loop; the drive is then put in front.
    while (working.size() > 3) {
        result = "\\" + LongFileName(working) + result;
        const size_t cut = LastSeparator(working);
        working.resize(cut == std::string::npos ? 0 : cut);
    }
    if ((working.size() == 2 || working.size() == 3) && working[1] == ':')
        result = working.substr(0, 2) + result;
    return FolderExists(result) ? result : path;
}

bool FolderExists(const std::string& path) {
    const uint32_t attributes = Fs().Attributes(path);
    return attributes != kInvalidAttributes && (attributes & kAttrDirectory) != 0;
}

}  // namespace tarnel
