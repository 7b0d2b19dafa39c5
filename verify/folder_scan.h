// The folder scan: turns a folder tree into check jobs.
#pragma once

#include <functional>
#include <string>

#include "core/run_state.h"
#include "verify/check_host.h"
#include "verify/check_queue.h"
#include "verify/folder_walk.h"
#include "verify/verifier.h"

namespace tarnel {

// True for a file name that becomes a job: its extension (from the last dot) is ".sfv" in any
// letter case and the name does not hold "..sfv" anywhere ("c..sfv" and "x..sfv.sfv" are left
// out, as is "d.sfv.txt").
bool IsSfvJobName(const std::string& name);

// What a scan calls while it goes on.
struct FolderScanCalls {
    // At the start of each round, before the stop and halt test: the worker waits there while the
    // run is paused, the window thread lets its pending events run.
    std::function<void()> betweenFolders;
    // For each subfolder the scan does not enter and each SFV file it cannot queue (FolderWalk
    // says which and why).
    std::function<void(const LeftOutEntry&)> leftOut;
};

// The message row that names a left-out entry: the reason and the name in the name column, its
// folder in the folder column, in the colour of missing files.
FileRow LeftOutRow(const LeftOutEntry& entry, const ListColors& colors);

// Names a left-out entry to `host`: its message row, then FolderLeftOut with its path and the
// reason in words.
void ReportLeftOut(CheckHost& host, const LeftOutEntry& entry, const ListColors& colors);

// True for a file name a scan queues: an SFV file's, and a digest list's (core/checksum_list.h)
// with `otherLists`.
bool IsListJobName(const std::string& name, bool otherLists);

// Appends the job of `choice` for folder + name to `queue` (no duplicate test, each counted in
// `run.JobsTotal`) for every SFV file of `path` (and digest list, while
// `options.TestOtherLists` is set) and, while `options.TestSubfolders1` is set
// (read at each folder), of its subfolders, in the order of a FolderWalk: breadth-first, all
// files of one folder before any of its subfolders, folders level by level in listing order,
// folders reached through a link after the others and only when they lead to a folder not yet
// scanned; `path` itself is scanned even when it is a link. A subfolder or SFV file whose name
// cannot be written in a path is never entered or queued. Each entry left out goes to
// `calls.leftOut`. A path without a colon (no
// drive) yields nothing; a folder that cannot be listed is passed over. The scan ends early when
// `run.StopFlag` or `run.HaltFlag` is set.
void QueueFolderSfvs(const std::string& path, EntryChoice choice, CheckQueue& queue, RunState& run,
                     const LiveOptions& options, const FolderScanCalls& calls);

}  // namespace tarnel
