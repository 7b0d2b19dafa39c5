// The program-wide state of checking: the check queue, whether a worker exists, the run flags
// and counters, the options a run reads while it goes on, and the one worker. The main window
// and the console each own one; tests make fresh ones.
//
// Threads: everything except the atomic members, the queue and the run state is for the window
// thread only (the thread that owns `calls`). A worker exists from StartCheckRun until its end
// handler has run on the window thread; requests that arrive meanwhile go into the queue
// (AppendRequest, QueueFolderRequest) and are taken by the same worker.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "core/file_crc32.h"
#include "core/run_state.h"
#include "platform/thread_priority.h"
#include "verify/check_host.h"
#include "verify/check_queue.h"
#include "verify/check_worker.h"
#include "verify/sync_call.h"
#include "verify/verifier.h"
#include "verify/window_thread_host.h"

namespace tarnel {

class CheckSession {
public:
    // `windowHost` shows rows and runs the picker on the window thread; `calls` carries the
    // worker's hand-offs there. `rows`: how the worker's calls reach the window's host (see
    // RowHandOff): Queued for a host of the window thread only, Direct for a thread-safe one.
    CheckSession(CheckHost& windowHost, WindowThreadCalls& calls, RowHandOff rows);
    // Meant to be destroyed with no worker. A worker still running is resumed, halted and
    // waited for; that wait does not run the window thread's calls, so a front end closing
    // during a run halts it and keeps running its loop until CheckRunning is clear first.
    ~CheckSession();
    CheckSession(const CheckSession&) = delete;
    CheckSession& operator=(const CheckSession&) = delete;

    tarnel::CheckQueue CheckQueue;
    std::atomic<bool> CheckRunning{false};  // a worker exists: requests are queued
    RunState Run;
    LiveOptions Options;

    // Copied into each new worker (window thread). Known-good files are skipped unless the
    // front end says otherwise, as the settings have it.
    RunOptions NextRun;

    // The worker, or null when none exists.
    TDovelThread* CurrentWorker() const { return worker_.get(); }

    // The priority level of the worker (0 to 3, default 2). Setting it changes a running
    // worker's priority at once.
    int ThreadPriority() const { return threadPriority_; }
    void SetThreadPriority(int level);

    // Starts a run on an SFV file or a folder, its jobs made with `choice`. Resets StopFlag, HaltFlag,
    // JobsTaken and JobsTotal before any job is queued. Does nothing and returns false while a worker exists.
    bool StartCheckRun(const std::string& path, CheckTarget target, EntryChoice choice);

    // A request while a worker runs: appends `job` unless an equal job is waiting, counting it in
    // JobsTotal. True when appended.
    bool AppendRequest(const CheckJob& job);
    // A folder request while a worker runs: scans it on this thread (QueueFolderSfvs), calling
    // `pumpEvents` once per folder so the window stays responsive.
    void QueueFolderRequest(const std::string& path, EntryChoice choice,
                            const std::function<void()>& pumpEvents);

private:
    // Runs on the window thread once the worker's Execute has returned.
    void EndHandler();

    CheckHost& windowHost_;  // for the rows of folder requests scanned on the window thread
    WindowThreadCalls& calls_;
    WindowThreadHost workerHost_;
    std::unique_ptr<TDovelThread> worker_;
    int threadPriority_ = kPriorityBelowNormal;
    // Lets a posted end handler tell whether the session still exists when it is run.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace tarnel
