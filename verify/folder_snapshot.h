// One listing of an SFV file's folder, taken when its check starts, that spares most entries a
// test for a marker file beside them: a folder that held no marker file of a kind needs no test
// for one beside every entry. Under Wine each such look-up in a folder of many files costs a
// fraction of a millisecond (the folder is searched for a name in any letter case).
//
// It answers only where it saves time: never whether a listed file is there or what it holds,
// which the check looks up when it reaches the entry. A name with a folder part, or a folder that
// could not be listed, is left to the caller's own look-up.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace tarnel {

class FolderSnapshot {
public:
    // Lists `folder` (ending in a separator, as the verifier's folders do) and notes, for each of
    // the marker `suffixes`, whether a name of it ends so (in any letter case). The names are not
    // kept: the folder is gone through once, before the check times its first entries.
    FolderSnapshot(const std::string& folder, std::initializer_list<std::string_view> suffixes);

    // False only when a marker `name` + `suffix` cannot be there: `name` is a bare name, the
    // folder was listed and held no file ending in `suffix` (one of those noted), and no marker
    // of that kind was made since (MarkerMade).
    bool MayHoldMarker(const std::string& name, std::string_view suffix) const;
    // A marker with `suffix` was made in the folder (or beside a name of it) during the check.
    void MarkerMade(std::string_view suffix);

private:
    struct Kind {
        std::string suffix;
        bool mayBeThere;
    };

    bool listed_ = false;
    std::vector<Kind> kinds_;
};

}  // namespace tarnel
