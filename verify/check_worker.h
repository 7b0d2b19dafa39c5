// The check worker: one background thread that turns its request into jobs, then takes the jobs
// of the check queue one at a time and runs the verifier on each, until the queue is empty or
// the run is stopped or halted.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "core/file_crc32.h"
#include "core/run_state.h"
#include "platform/thread_priority.h"
#include "verify/check_host.h"
#include "verify/check_queue.h"
#include "verify/verifier.h"

namespace tarnel {

// The job for one SFV file: its path is the folder part of `path` (up to its last backslash or
// element-ending colon, see LastSeparator) in long form and the file's name as the listing gives it.
CheckJob FileJob(const std::string& path, EntryChoice choice);

// What a check run starts on.
enum class CheckTarget {
    SfvFile,
    Folder,  // every SFV file in it (and, with TestSubfolders1, in its subfolders)
};

// What a worker shares with the rest of the program for its whole life. `host` must deliver
// each call where it belongs (for a worker started by the window: WindowThreadHost).
struct WorkerContext {
    CheckQueue& queue;
    RunState& run;
    const LiveOptions& options;
    CheckHost& host;
    RunOptions runOptions;
};

class TDovelThread {
public:
    TDovelThread(const WorkerContext& context, std::string jobPath, CheckTarget target, EntryChoice choice);
    // Waits for the thread if it was started and not yet waited for.
    ~TDovelThread();
    TDovelThread(const TDovelThread&) = delete;
    TDovelThread& operator=(const TDovelThread&) = delete;

    const std::string JobPath;  // an SFV file, or a folder to scan
    const CheckTarget Target;
    const EntryChoice Choice;  // of this start's jobs

    // Starts the thread, which until then exists only as this object. For an SFV file its job
    // is queued first, on the calling thread, so it comes before any request handed in after the
    // start. The thread applies the priority level, runs Execute, and then calls `ended` on
    // itself; `ended` must only hand the news on (post it to the window thread), since the
    // thread is still being left.
    void Start(std::function<void()> ended);
    // Waits until the thread has left (window thread, after `ended` was delivered).
    void WaitForExit();

    // Priority level 0 to 3 (platform/thread_priority.h); applied at once to a running thread,
    // or when it starts. Callable from the window thread at any time.
    void SetPriority(int level);
    // The level the thread runs at, while it runs.
    std::optional<int> RunningPriority() const;

    // The thread body: the scan of its folder (folder mode), then the job loop, then the done
    // sound. Returns the exit value, 0.
    int Execute();

private:
    void ThreadMain(const std::function<void()>& ended);

    WorkerContext context_;
    mutable std::mutex priorityMutex_;
    int priorityLevel_ = kPriorityBelowNormal;
    ThreadPriorityHandle priorityHandle_;  // valid while the thread runs
    std::thread thread_;
};

}  // namespace tarnel
