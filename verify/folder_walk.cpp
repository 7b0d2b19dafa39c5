/*
 * Hands out the folders of a tree one at a time, using file identities to keep from entering one
 * twice. The caller alternates Next and AddSubfolder: plain subfolders join waiting_ at once,
 * links are held in links_ until that queue is empty, and Enter decides on both. Refused links
 * collect in leftOut_ for TakeLeftOut.
 */
#include "verify/folder_walk.h"

#include "core/text.h"

namespace tarnel {

namespace {
// Deeper than any real path; ends the climb should ".." never reach a root.
constexpr int kMostAncestors = 512;
}  // namespace

std::string LeftOutText(LeftOutReason reason) {
    switch (reason) {
        case LeftOutReason::UnwritableName:
            return "名称无法写成路径";
        case LeftOutReason::LeadsBack:
            return "链接通向已搜索的文件夹";
    }
    return std::string();
}

FolderWalk::FolderWalk(std::string start) {
    if (const std::optional<FileIdentity> identity = Fs().Identify(start)) Enter(*identity);
    RememberAncestors(start);
    waiting_.push_back(std::move(start));
}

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

std::optional<std::string> FolderWalk::Next() {
    // Stops at the first link accepted: its whole tree is walked before the next link is weighed,
    // which may by then lead to a folder already entered.
    while (waiting_.empty() && !links_.empty()) {
        LeftOutEntry link = std::move(links_.front());
        links_.pop_front();
        const std::string path = link.folder + link.name + "\\";
        const std::optional<FileIdentity> identity = Fs().Identify(path);
        if (identity && Enter(*identity)) {
            waiting_.push_back(path);
        } else {
            // A link whose target cannot be identified also ends up here, with the reason
            // LeadsBack.
            leftOut_.push_back(std::move(link));
        }
    }
    if (waiting_.empty()) return std::nullopt;
    std::string folder = std::move(waiting_.front());
    waiting_.pop_front();
    return folder;
}

std::optional<LeftOutEntry> FolderWalk::AddSubfolder(const std::string& folder, const DirEntry& entry) {
    LeftOutEntry leftOut{folder, entry.name, LeftOutReason::UnwritableName};
    if (!IsWritableName(entry.name)) return leftOut;
    leftOut.reason = LeftOutReason::LeadsBack;
    if ((entry.attributes & kAttrReparsePoint) != 0) {
        // Not identified yet: entering the target now would make the walk refuse the same folder
        // when its own path comes up.
        links_.push_back(std::move(leftOut));
        return std::nullopt;
    }
    const std::string path = folder + entry.name + "\\";
    const std::optional<FileIdentity> identity = Fs().Identify(path);
    // A folder whose identity cannot be read is listed as before; its listing will tell.
    if (identity && !Enter(*identity)) return leftOut;
    waiting_.push_back(path);
    return std::nullopt;
}

std::vector<LeftOutEntry> FolderWalk::TakeLeftOut() { return std::exchange(leftOut_, {}); }

}  // namespace tarnel
