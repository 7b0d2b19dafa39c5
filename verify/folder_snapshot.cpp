#include "verify/folder_snapshot.h"

#include <vector>

#include "core/text.h"

namespace tarnel {

namespace {

bool HasFolderPart(const std::string& name) { return name.find_first_of("\\/:") != std::string::npos; }

}  // namespace

FolderSnapshot::FolderSnapshot(const std::string& folder) {
    listed_ = Fs().ListNames(folder, &names_);
}

bool FolderSnapshot::MayHoldMarker(const std::string& name, const std::string& suffix) const {
    if (!listed_ || HasFolderPart(name)) return true;
    const auto known = markerSuffixes_.find(suffix);
    if (known != markerSuffixes_.end()) return known->second;
    const std::string upperSuffix = AsciiUpper(suffix);
    bool any = false;
    for (const std::string& listedName : names_) {
        if (listedName.size() >= suffix.size() &&
            AsciiUpper(listedName.substr(listedName.size() - suffix.size())) == upperSuffix) {
            any = true;
            break;
        }
    }
    markerSuffixes_.emplace(suffix, any);
    return any;
}

}  // namespace tarnel
