// The folder scan: turns a folder tree into check jobs.
#pragma once

#include <functional>
#include <string>

#include "core/run_state.h"
#include "verify/check_queue.h"
#include "verify/verifier.h"

namespace tarnel {

// True for a file name that becomes a job: its extension (from the last dot) is ".sfv" in any
// letter case and the name does not hold "..sfv" anywhere ("c..sfv" and "x..sfv.sfv" are left
// out, as is "d.sfv.txt").
bool IsSfvJobName(const std::string& name);

// Appends prefix + folder + name to `queue` (no duplicate test, each counted in
// `run.JobsTotal`) for every SFV file of `path` and, while `options.TestSubfolders1` is set
// (read at each folder), of its subfolders, breadth-first: all files of one folder before any of
// its subfolders, folders level by level in listing order. A subfolder reached through a link
// (a junction or a symbolic link) is not entered; `path` itself is scanned even when it is one.
// The prefix is JobPrefix(choice). A path without a colon (no drive) yields
// nothing; a folder that cannot be listed is passed over. `betweenFolders` runs at the start of
// each round, before the stop and halt test: the worker waits there while the run is paused, the
// window thread lets its pending events run. The scan ends early when `run.StopFlag` or
// `run.HaltFlag` is set.
void QueueFolderSfvs(const std::string& path, EntryChoice choice, CheckQueue& queue, RunState& run,
                     const LiveOptions& options, const std::function<void()>& betweenFolders);

}  // namespace tarnel
