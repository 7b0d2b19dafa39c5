#include "verify/folder_walk.h"

#include "core/text.h"

namespace tarnel {

namespace {
// Deeper than any real path; ends the climb should ".." never reach a root.
constexpr int kMostAncestors = 512;

// The left-out entry of a folder of the walk: its parent's path and its name.
LeftOutEntry LeftOutOf(const std::string& path, const std::string& name, LeftOutReason reason) {
    const std::string folder = name.empty() ? path : path.substr(0, path.size() - name.size() - 1);
    return {folder, name, reason, std::string()};
}
}  // namespace

std::string LeftOutText(LeftOutReason reason) {
    switch (reason) {
        case LeftOutReason::UnwritableName:
            return "名称无法写成路径";
        case LeftOutReason::LeadsBack:
            return "链接通向已搜索的文件夹";
        case LeftOutReason::CannotEnter:
            return "无法进入文件夹";
    }
    return std::string();
}

FolderWalk::FolderWalk(std::string start) {
    auto node = std::make_shared<Node>();
    node->path = std::move(start);
    node->identity = Fs().Identify(node->path);
    if (node->identity) Enter(*node->identity);
    RememberAncestors(node->path);
    start_ = node;
    waiting_.push_back(std::move(node));
}

FolderWalk::~FolderWalk() = default;

void FolderWalk::RememberAncestors(const std::string& start) {
    std::optional<FileIdentity> below = Fs().Identify(start);
    std::string path = start;
    for (int level = 0; below && level < kMostAncestors; ++level) {
        path += "..\\";
        const std::optional<FileIdentity> above = Fs().Identify(path);
        if (!above || *above == *below) break;  // the root of the volume is its own parent
        ancestors_.insert({above->volume, above->index});
        below = above;
    }
}

bool FolderWalk::Enter(const FileIdentity& identity) {
    const Key key{identity.volume, identity.index};
    // The insert gives false in .second for a key already present, so one call both tests and
    // records.
    return ancestors_.count(key) == 0 && entered_.insert(key).second;
}

bool FolderWalk::Reach(const std::shared_ptr<const Node>& node, LeftOutEntry* leftOut) {
    std::vector<std::shared_ptr<const Node>> line;  // the node and its ancestors, the start last
    for (std::shared_ptr<const Node> at = node; at; at = at->parent) line.push_back(at);
    // Keep the held folders of the ancestors the last folder shares with this one.
    size_t kept = 0;
    while (kept < chain_.size() && kept < line.size() && chain_[kept].first == line[line.size() - 1 - kept]) ++kept;
    chain_.resize(kept);
    for (size_t i = line.size() - kept; i-- > 0;) {
        const std::shared_ptr<const Node>& step = line[i];
        IoError error;
        std::unique_ptr<HeldFolder> held = chain_.empty()
                                               ? Fs().HoldFolder(step->path, &error)
                                               : chain_.back().second->Subfolder(step->name, step->throughLink, &error);
        // A folder that is no longer the one first seen there is not entered either.
        if (held && step->identity && held->Identity() != *step->identity) {
            held.reset();
            error.text = "The folder was replaced while the tree was searched";
        }
        if (!held) {
            *leftOut = LeftOutOf(step->path, step->name, LeftOutReason::CannotEnter);
            leftOut->detail = error.text;
            return false;
        }
        chain_.emplace_back(step, std::move(held));
    }
    return true;
}

std::shared_ptr<const FolderWalk::Node> FolderWalk::NextLink() {
    while (!links_.empty()) {
        std::shared_ptr<const Node> link = std::move(links_.front());
        links_.pop_front();
        LeftOutEntry leftOut;
        if (!Reach(link, &leftOut)) {
            leftOut_.push_back(std::move(leftOut));
            continue;
        }
        if (Enter(chain_.back().second->Identity())) return link;
        leftOut_.push_back(LeftOutOf(link->path, link->name, LeftOutReason::LeadsBack));
    }
    return nullptr;
}

std::optional<std::string> FolderWalk::Next() {
    while (!waiting_.empty()) {
        std::shared_ptr<const Node> node = std::move(waiting_.front());
        waiting_.pop_front();
        LeftOutEntry leftOut;
        if (Reach(node, &leftOut)) return node->path;
        // A start folder that is not there is no folder left out: the caller finds nothing.
        if (node != start_ || Fs().Attributes(node->path) != kInvalidAttributes) leftOut_.push_back(std::move(leftOut));
    }
    if (const std::shared_ptr<const Node> link = NextLink()) return link->path;
    chain_.clear();
    return std::nullopt;
}

std::optional<FileIdentity> FolderWalk::Identity() const {
    if (chain_.empty()) return std::nullopt;
    return chain_.back().second->Identity();
}

bool FolderWalk::List(std::vector<DirEntry>* entries) {
    IoError ignored;
    return !chain_.empty() && chain_.back().second->List(entries, &ignored);
}

bool FolderWalk::ListKinds(std::vector<DirEntry>* entries) {
    IoError ignored;
    return !chain_.empty() && chain_.back().second->ListKinds(entries, &ignored);
}

std::optional<LeftOutEntry> FolderWalk::AddSubfolder(const std::string& folder, const DirEntry& entry) {
    LeftOutEntry leftOut{folder, entry.name, LeftOutReason::UnwritableName, std::string()};
    if (!IsWritableName(entry.name) || chain_.empty()) return leftOut;
    auto node = std::make_shared<Node>();
    node->parent = chain_.back().first;
    node->name = entry.name;
    node->path = folder + entry.name + "\\";
    if ((entry.attributes & kAttrReparsePoint) != 0) {
        node->throughLink = true;
        links_.push_back(std::move(node));
        return std::nullopt;
    }
    // A folder whose identity cannot be read is listed as before; its opening will tell.
    node->identity = chain_.back().second->IdentifyEntry(entry.name);
    leftOut.reason = LeftOutReason::LeadsBack;
    if (node->identity && !Enter(*node->identity)) return leftOut;
    waiting_.push_back(std::move(node));
    return std::nullopt;
}

std::vector<LeftOutEntry> FolderWalk::TakeLeftOut() { return std::exchange(leftOut_, {}); }

}  // namespace tarnel
