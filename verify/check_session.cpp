#include "verify/check_session.h"

#include "verify/folder_scan.h"

namespace tarnel {

CheckSession::CheckSession(CheckHost& windowHost, WindowThreadCalls& calls, RowHandOff rows)
    : windowHost_(windowHost), calls_(calls), workerHost_(windowHost, calls, rows) {
    NextRun.skipKnownGood = true;
}

CheckSession::~CheckSession() {
    if (!worker_) return;
    // The flags go up before the pause is lifted, so a paused worker wakes to a halt instead of
    // taking another job.
    Run.StopFlag = true;
    Run.HaltFlag = true;
    Run.SetPause(false);
    worker_->WaitForExit();
}

void CheckSession::SetThreadPriority(int level) {
    threadPriority_ = level;
    if (CheckRunning && worker_) worker_->SetPriority(level);
}

bool CheckSession::StartCheckRun(const std::string& path, CheckTarget target, EntryChoice choice) {
    if (worker_) return false;
    CheckRunning = true;
    Run.StopFlag = false;
    Run.HaltFlag = false;
    Run.JobsTaken = 0;
    // Cleared before Start, which counts an SFV file's job at once: JobsTotal is then 1.
    Run.JobsTotal = 0;

    const WorkerContext context{CheckQueue, Run, Options, workerHost_, NextRun};
    worker_ = std::make_unique<TDovelThread>(context, path, target, choice);
    worker_->SetPriority(threadPriority_);
    std::weak_ptr<int> alive = alive_;
    worker_->Start([this, alive] {
        // Called on the worker, which cannot join itself, so EndHandler is posted instead.
        calls_.Post([this, alive] {
            if (alive.lock()) EndHandler();
        });
    });
    return true;
}

void CheckSession::EndHandler() {
    if (worker_) worker_->WaitForExit();
    Run.StopFlag = true;
    Run.HaltFlag = true;
    CheckRunning = false;
    worker_.reset();
}

bool CheckSession::AppendRequest(const CheckJob& job) {
    if (!CheckQueue.AppendUnlessWaiting(job)) return false;
    ++Run.JobsTotal;
    return true;
}

void CheckSession::QueueFolderRequest(const std::string& path, EntryChoice choice,
                                      const std::function<void()>& pumpEvents) {
    FolderScanCalls calls;
    calls.betweenFolders = pumpEvents;
    calls.leftOut = [this](const LeftOutEntry& entry) {
        ReportLeftOut(windowHost_, entry, NextRun.colors);
    };
    QueueFolderSfvs(path, choice, CheckQueue, Run, Options, calls);
}

}  // namespace tarnel
