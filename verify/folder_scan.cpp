#include "verify/folder_scan.h"

#include <deque>
#include <vector>

#include "core/checksum_list.h"
#include "core/text.h"
#include "platform/file_system.h"
#include "verify/folder_walk.h"
#include "verify/path_routines.h"

namespace tarnel {

bool IsSfvJobName(const std::string& name) {
    const std::string upper = AsciiUpper(name);
    const size_t dot = upper.rfind('.');
    return dot != std::string::npos && upper.compare(dot, std::string::npos, ".SFV") == 0 &&
           upper.find("..SFV") == std::string::npos;
}

bool IsListJobName(const std::string& name, bool otherLists) {
    return IsSfvJobName(name) || (otherLists && ListNameOf(name).form == ListForm::Digests);
}

FileRow LeftOutRow(const LeftOutEntry& entry, const ListColors& colors) {
    const std::string detail = entry.detail.empty() ? std::string() : " (" + entry.detail + ")";
    return {LeftOutText(entry.reason) + detail + ": " + entry.name, entry.folder, "", "", colors.missing};
}

void ReportLeftOut(CheckHost& host, const LeftOutEntry& entry, const ListColors& colors) {
    host.AddFileRow(LeftOutRow(entry, colors));
    const std::string detail = entry.detail.empty() ? std::string() : " (" + entry.detail + ")";
    host.FolderLeftOut(entry.folder, entry.name, LeftOutText(entry.reason) + detail);
}

void QueueFolderSfvs(const std::string& path, EntryChoice choice, CheckQueue& queue, RunState& run,
                     const LiveOptions& options, const FolderScanCalls& calls) {
    if (path.find(':') == std::string::npos) return;
    std::string start = ExpandLongPath(path);
    const size_t last = LastSeparator(start);
    if (last == std::string::npos || last + 1 != start.size()) start += '\\';

    const auto report = [&calls](const LeftOutEntry& entry) {
        if (calls.leftOut) calls.leftOut(entry);
    };
    FolderWalk walk(start);
    for (;;) {
        const std::optional<std::string> folder = walk.Next();
        for (const LeftOutEntry& entry : walk.TakeLeftOut()) report(entry);
        if (!folder) break;
        if (calls.betweenFolders) calls.betweenFolders();
        if (run.StopFlag || run.HaltFlag) break;

        // Names and kinds are all the scan looks at.
        std::vector<DirEntry> entries;
        const bool listed = walk.ListKinds(&entries);
        for (const DirEntry& entry : entries) {
            switch (ClassifyEntry(listed, entry.attributes, entry.name)) {
                case EntryKind::File:
                    if (!IsListJobName(entry.name, options.TestOtherLists)) break;
                    if (!IsWritableName(entry.name)) {
                        report({*folder, entry.name, LeftOutReason::UnwritableName, std::string()});
                        break;
                    }
                    queue.Append({choice, *folder + entry.name});
                    ++run.JobsTotal;
                    break;
                case EntryKind::Folder:
                case EntryKind::LinkedFolder:
                    if (!options.TestSubfolders1) break;
                    if (const std::optional<LeftOutEntry> left = walk.AddSubfolder(*folder, entry))
                        report(*left);
                    break;
                case EntryKind::Skip:
                    break;
            }
        }
    }
}

}  // namespace tarnel
