#include "create/exclusion.h"

#include "core/text.h"
#include "platform/file_system.h"
#include "platform/fresh_file.h"
#include "verify/path_routines.h"

namespace tarnel {

namespace {
constexpr std::string_view kTokenMark = "#?";
constexpr std::string_view kSfvToken = "#?.SFV";
}  // namespace

const char* const kDefaultExcludeTypes = "#?.DIZ#?.NFO#?.JPG#?.TXT";
const char* const kPendingSfvName = "~tarnel-sfv";

std::string FileExtension(std::string_view name) {
    // A dot is never the trail byte of a double-byte character, so searching bytes is safe.
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return std::string();
    const size_t separator = LastSeparator(name, true);
    // Such a dot belongs to a folder: in "a.b\c" it stands at 1 and the separator at 3, so there
    // is no extension.
    if (separator != std::string_view::npos && separator > dot) return std::string();
    return std::string(name.substr(dot));
}

std::string TypeToken(std::string_view name) {
    return std::string(kTokenMark) + AsciiUpper(FileExtension(name));
}

std::string BuildExcludeList(std::string_view excludeTypes) {
    return AsciiUpper(excludeTypes) + std::string(kSfvToken);
}

bool IsExcludedType(std::string_view name, std::string_view excludeList) {
    return excludeList.find(TypeToken(name)) != std::string_view::npos;
}

namespace {

std::vector<std::string> FilesOfListing(bool listed, const std::vector<DirEntry>& entries, bool pickByHand,
                                        std::string_view excludeList) {
    std::vector<std::string> names;
    for (const DirEntry& entry : entries) {
        if (ClassifyEntry(listed, entry.attributes, entry.name) != EntryKind::File) continue;
        if (TypeToken(entry.name) == kSfvToken || IsFreshFileName(entry.name, kPendingSfvName)) continue;
        if (pickByHand || !IsExcludedType(entry.name, excludeList)) names.push_back(entry.name);
    }
    return names;
}

}  // namespace

std::vector<std::string> CollectFolderFiles(const std::string& folder, bool pickByHand,
                                            std::string_view excludeList) {
    std::vector<DirEntry> entries;
    const bool listed = Fs().ListFolder(folder, &entries);
    return FilesOfListing(listed, entries, pickByHand, excludeList);
}

std::vector<std::string> CollectFolderFiles(HeldFolder& folder, bool pickByHand,
                                            std::string_view excludeList) {
    std::vector<DirEntry> entries;
    IoError ignored;
    const bool listed = folder.List(&entries, &ignored);
    return FilesOfListing(listed, entries, pickByHand, excludeList);
}

}  // namespace tarnel
