#include "verify/folder_snapshot.h"

#include <algorithm>

#include "core/text.h"

namespace tarnel {

namespace {

bool HasFolderPart(const std::string& name) { return name.find_first_of("\\/:") != std::string::npos; }

char AsciiUpperChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// True when `name` ends in `upperSuffix` (upper case), ASCII letter case ignored.
bool EndsInIgnoringCase(std::string_view name, std::string_view upperSuffix) {
    if (name.size() < upperSuffix.size()) return false;
    const std::string_view end = name.substr(name.size() - upperSuffix.size());
    return std::equal(end.begin(), end.end(), upperSuffix.begin(),
                      [](char a, char b) { return AsciiUpperChar(a) == b; });
}

}  // namespace

FolderSnapshot::FolderSnapshot(const std::string& folder, std::initializer_list<std::string_view> suffixes) {
    std::vector<std::string> names;
    listed_ = Fs().ListNames(folder, &names);
    for (const std::string_view suffix : suffixes) {
        const std::string upper = AsciiUpper(suffix);
        const bool any = std::any_of(names.begin(), names.end(),
                                     [&upper](const std::string& name) { return EndsInIgnoringCase(name, upper); });
        kinds_.push_back({std::string(suffix), any});
    }
}

bool FolderSnapshot::MayHoldMarker(const std::string& name, std::string_view suffix) const {
    if (!listed_ || HasFolderPart(name)) return true;
    const auto kind = std::find_if(kinds_.begin(), kinds_.end(), [suffix](const Kind& k) { return k.suffix == suffix; });
    return kind == kinds_.end() || kind->mayBeThere;
}

void FolderSnapshot::MarkerMade(std::string_view suffix) {
    for (Kind& kind : kinds_) {
        if (kind.suffix == suffix) kind.mayBeThere = true;
    }
}

}  // namespace tarnel
