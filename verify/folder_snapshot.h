// One listing of an SFV file's folder, taken when its check starts, that spares most entries a
// look-up of their own: an entry listed under its exact name needs no directory search, and a
// folder that held no marker file of a kind needs no test for one beside every entry. Under Wine
// each such look-up in a folder of many files costs a fraction of a millisecond (the folder is
// searched for a name in any letter case), several per entry.
//
// Only exact answers are taken from it: a name listed in another letter case, or not at all, a
// name with a folder part, or a folder that could not be listed, is left to the caller's own
// look-up.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>

#include "platform/file_system.h"

namespace tarnel {

class FolderSnapshot {
public:
    // Lists `folder` (ending in a separator, as the verifier's folders do).
    explicit FolderSnapshot(const std::string& folder);

    // The entry listed under exactly `name`, or nullptr.
    const DirEntry* Find(const std::string& name) const;
    // False only when a marker `name` + `suffix` cannot be there: `name` is a bare name, the
    // folder was listed and held no file ending in `suffix` (in any letter case), and no marker
    // of that kind was made since (MarkerMade).
    bool MayHoldMarker(const std::string& name, const std::string& suffix) const;
    // A marker with `suffix` was made in the folder (or beside a name of it) during the check.
    void MarkerMade(const std::string& suffix) { markerSuffixes_[suffix] = true; }

private:
    bool listed_ = false;
    std::unordered_map<std::string, DirEntry> entries_;
    // Per marker suffix asked about: whether the folder may hold such a file.
    mutable std::unordered_map<std::string, bool> markerSuffixes_;
};

}  // namespace tarnel
