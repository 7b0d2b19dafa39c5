// The folders of a tree as the folder scan and the creation run visit them.
//
// Breadth-first from the start folder: the folders of one level in listing order before any of
// the next. Every folder is reached from the start folder one element at a time through held
// folders (platform/file_system.h, HeldFolder), never by its path, and listed through its own
// held folder: a folder swapped for a link while the tree is scanned is not entered, and trees
// deeper than any path the system takes are walked whole. A folder reached through a link (a
// junction or a symbolic link) waits until every folder reached without one has been visited,
// and is entered then only when it leads to a folder that no path of this walk has entered yet
// and that does not hold the start folder (its identity, the volume and file index, tells); so
// no link can make the walk go round, visit a folder twice or take in the tree around the start
// folder. A subfolder whose name cannot be written as one element of a path (on POSIX a name
// holding a backslash, which the engine reads as a separator: "..\" would lead to the folder
// above) is never entered. A folder that cannot be entered (no permission, gone, or no longer
// the folder that was listed) is passed over. All of these are kept as left out, for the caller
// to name.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "verify/path_routines.h"

namespace tarnel {

enum class LeftOutReason {
    UnwritableName,  // the name cannot be written in a path
    LeadsBack,       // a folder (in practice a link) to a folder the walk has entered or that holds its start
    CannotEnter,     // the folder could not be opened (the entry's detail says why)
};

// A subfolder (or a file) that a walk or a scan does not take: its folder (a full path ending
// in a backslash), its name as the listing gave it, why, and for a folder that could not be
// entered the system's words.
struct LeftOutEntry {
    std::string folder;
    std::string name;
    LeftOutReason reason = LeftOutReason::UnwritableName;
    std::string detail;
};

// The words for a reason, in the system code page.
std::string LeftOutText(LeftOutReason reason);

class FolderWalk {
public:
    // `start` is a full path ending in a backslash; it is visited first, whatever it is.
    explicit FolderWalk(std::string start);
    ~FolderWalk();

    // The next folder to list (a full path ending in a backslash), or nullopt when none is left.
    std::optional<std::string> Next();

    // Lists the folder Next gave last, through the folder held for it.
    bool List(std::vector<DirEntry>* entries);
    // The same with only the entries' kinds (HeldFolder::ListKinds): names and attribute words.
    bool ListKinds(std::vector<DirEntry>* entries);

    // Takes a subfolder entry (kind Folder or LinkedFolder) of `folder`, the folder Next gave
    // last. Returns what was left out, if the entry is left out at once (links are weighed later,
    // in Next, and their left-out entries come from there).
    std::optional<LeftOutEntry> AddSubfolder(const std::string& folder, const DirEntry& entry);

    // The identity of the folder Next gave last, read from the folder held for it.
    std::optional<FileIdentity> Identity() const;

    // The folders waiting to be listed, in order (links not yet weighed are not counted).
    size_t Waiting() const { return waiting_.size(); }

    // Left-out links and folders that could not be entered, found by Next since the last call;
    // the list is emptied.
    std::vector<LeftOutEntry> TakeLeftOut();

private:
    using Key = std::pair<uint64_t, uint64_t>;
    // A folder of the walk: how it is reached from its parent.
    struct Node {
        std::shared_ptr<const Node> parent;  // null for the start folder
        std::string name;                    // in the parent
        bool throughLink = false;            // the listing showed it as a link
        std::string path;                    // ending in a backslash
        std::optional<FileIdentity> identity;  // as first seen; the folder entered must be it
    };

    // Records the folder as entered; false when it was entered before or holds the start.
    bool Enter(const FileIdentity& identity);
    void RememberAncestors(const std::string& start);
    // Opens `node` from the held folders of its ancestors (kept from the folders opened last);
    // false with the left-out entry when it cannot be entered.
    bool Reach(const std::shared_ptr<const Node>& node, LeftOutEntry* leftOut);
    // The node of the next link that leads somewhere new; the others are left out.
    std::shared_ptr<const Node> NextLink();

    std::shared_ptr<const Node> start_;
    std::deque<std::shared_ptr<const Node>> waiting_;
    std::deque<std::shared_ptr<const Node>> links_;  // linked folders found, weighed once `waiting_` is empty
    // The held folders from the start down to the folder Next gave last.
    std::vector<std::pair<std::shared_ptr<const Node>, std::unique_ptr<HeldFolder>>> chain_;
    std::set<Key> entered_;
    std::set<Key> ancestors_;  // the folders above the start, up to the root of its volume
    std::vector<LeftOutEntry> leftOut_;
};

}  // namespace tarnel
