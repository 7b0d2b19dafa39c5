// The files of a list's folder tree that no list there names: what a release folder holds beside
// its lists (a stray sample, a part left by a broken download).
//
// Every checksum list in the tree (SFV files and digest lists, core/checksum_list.h) names files
// relative to its own folder; a regular file that none of them names is unlisted. Left out: the
// lists themselves, the markers and renamed files a check leaves ("_MISSING",
// "_BAD_OR_INCOMPLETE" at the end), the program's temporary files ("~tarnel-sfv..."), and the
// known-good records (the program folder's "Progress" folder, should it lie in the tree). The
// tree is walked as a folder scan walks it (verify/folder_walk.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/entry_list.h"
#include "core/run_state.h"

namespace tarnel {

struct UnlistedFile {
    std::string name;  // relative to the list's folder, '\' between the folders
    uint64_t size = 0;
};

// The unlisted files of the tree at `folder` (a full path ending in a backslash), in the walk's
// order. `listPath` is the list being checked, whose entry lines are `listEntries` (it is not
// read again; a pick of its entries still names every file the list names only when the whole
// list is given). Ends early, with what it found so far, once `run` is stopped or halted.
std::vector<UnlistedFile> UnlistedFiles(const std::string& folder, const std::string& listPath,
                                        const EntryList& listEntries,
                                        const std::string& programFolder, const RunState& run);

// True for a name the report always leaves out: a list's, a marker's, a renamed file's or a
// temporary file's of the program.
bool IsProgramOrListFile(const std::string& name);

}  // namespace tarnel
