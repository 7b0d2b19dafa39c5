// The folders of an SFV file's entries, held while its check acts on their files.
//
// Renames, markers and marker clean-up act only inside the SFV file's folder. Each entry's
// folder is therefore reached from that folder, held open, one element at a time without
// following a link (platform/file_system.h, HeldFolder), and every act goes through the folder
// so reached: a subfolder swapped for a link while the check goes on can neither redirect an act
// nor be entered, whatever its path leads to by then.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/file_system.h"

namespace tarnel {

// An entry's file as the acts reach it: its folder, held, and its bare name there.
struct EntryPlace {
    HeldFolder& folder;
    std::string name;
};

class EntryFolders {
public:
    // `folder` is the SFV file's folder (ending in a backslash); it is opened at the first use.
    explicit EntryFolders(std::string folder) : folder_(std::move(folder)) {}

    // Where the entry `name` (its folders separated by '\' or '/') lies; nullopt when the name
    // has no last element or a ".." element, or when a folder on the way is a link, no folder,
    // or cannot be opened. Each folder is reached once and then kept (a bounded number at once).
    std::optional<EntryPlace> Find(const std::string& name);

private:
    // The held folder of `relative` (elements each ending in a separator; "" is the SFV file's
    // own folder), or nullptr when it cannot be reached.
    HeldFolder* Reach(const std::string& relative);

    const std::string folder_;
    bool rootTried_ = false;
    std::unique_ptr<HeldFolder> root_;
    std::map<std::string, std::unique_ptr<HeldFolder>> subfolders_;  // a null one cannot be reached
};

}  // namespace tarnel
