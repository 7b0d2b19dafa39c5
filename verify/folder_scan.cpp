#include "verify/folder_scan.h"

#include <deque>
#include <vector>

#include "core/text.h"
#include "platform/file_system.h"
#include "verify/path_routines.h"

namespace tarnel {

bool IsSfvJobName(const std::string& name) {
    const std::string upper = AsciiUpper(name);
    const size_t dot = upper.rfind('.');
    return dot != std::string::npos && upper.compare(dot, std::string::npos, ".SFV") == 0 &&
           upper.find("..SFV") == std::string::npos;
}

void QueueFolderSfvs(const std::string& path, EntryChoice choice, CheckQueue& queue, RunState& run,
                     const LiveOptions& options, const std::function<void()>& betweenFolders) {
    if (path.find(':') == std::string::npos) return;
    std::string start = ExpandLongPath(path);
    const size_t last = LastSeparator(start);
    if (last == std::string::npos || last + 1 != start.size()) start += '\\';

    const std::string prefix = JobPrefix(choice);
    // The folders still to list, each ending in a backslash. All share the prefix of the start.
    std::deque<std::string> scanQueue{start};
    while (!scanQueue.empty()) {
        if (betweenFolders) betweenFolders();
        if (run.StopFlag || run.HaltFlag) break;
        const std::string folder = std::move(scanQueue.front());
        scanQueue.pop_front();

        std::vector<DirEntry> entries;
        const bool listed = Fs().ListFolder(folder, &entries);
        for (const DirEntry& entry : entries) {
            switch (ClassifyEntry(listed, entry.attributes, entry.name)) {
                case EntryKind::File:
                    if (IsSfvJobName(entry.name)) {
                        queue.Append(prefix + folder + entry.name);
                        ++run.JobsTotal;
                    }
                    break;
                case EntryKind::Folder:
                    if (options.TestSubfolders1) scanQueue.push_back(folder + entry.name + "\\");
                    break;
                case EntryKind::LinkedFolder:  // never entered: it may lead back up the tree
                case EntryKind::Skip:
                    break;
            }
        }
    }
}

}  // namespace tarnel
