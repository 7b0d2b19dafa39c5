#include "verify/check_worker.h"

#include <utility>

#include "core/text.h"
#include "verify/folder_scan.h"
#include "verify/path_routines.h"

namespace tarnel {

CheckJob FileJob(const std::string& path, EntryChoice choice) {
    const size_t separator = LastSeparator(path, true);
    const std::string folder = separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
    return {choice, ExpandLongPath(folder) + LongFileName(path)};
}

TDovelThread::TDovelThread(const WorkerContext& context, std::string jobPath, CheckTarget target,
                           EntryChoice choice)
    : JobPath(std::move(jobPath)), Target(target), Choice(choice), context_(context) {}

TDovelThread::~TDovelThread() { WaitForExit(); }

void TDovelThread::Start(std::function<void()> ended) {
    // An SFV file's job is queued here, on the starting thread, so that requests handed in right
    // after the start queue behind it and are counted after it.
    if (Target == CheckTarget::SfvFile) {
        context_.queue.Append(FileJob(JobPath, Choice));
        ++context_.run.JobsTotal;
    }
    thread_ = std::thread([this, ended = std::move(ended)] { ThreadMain(ended); });
}

void TDovelThread::WaitForExit() {
    if (thread_.joinable()) thread_.join();
}

void TDovelThread::SetPriority(int level) {
    std::lock_guard<std::mutex> lock(priorityMutex_);
    priorityLevel_ = level;
    if (priorityHandle_.valid()) priorityHandle_.Set(level);
}

std::optional<int> TDovelThread::RunningPriority() const {
    std::lock_guard<std::mutex> lock(priorityMutex_);
    return priorityHandle_.Level();
}

void TDovelThread::ThreadMain(const std::function<void()>& ended) {
    {
        std::lock_guard<std::mutex> lock(priorityMutex_);
        priorityHandle_ = ThreadPriorityHandle::OfCurrentThread();
        priorityHandle_.Set(priorityLevel_);
    }
    try {
        Execute();
    } catch (...) {
        // Nothing leaves the thread: the run ends, and the jobs it leaves are dropped as after
        // a stop.
        context_.queue.Clear();
    }
    {
        std::lock_guard<std::mutex> lock(priorityMutex_);
        priorityHandle_ = ThreadPriorityHandle();
    }
    ended();
}

int TDovelThread::Execute() {
    RunState& run = context_.run;
    CheckQueue& queue = context_.queue;
    if (Target == CheckTarget::Folder) {
        FolderScanCalls calls;
        calls.betweenFolders = [&run] { run.WaitWhilePaused(); };
        calls.leftOut = [this](const LeftOutEntry& entry) {
            ReportLeftOut(context_.host, entry, context_.runOptions.colors);
        };
        QueueFolderSfvs(JobPath, Choice, queue, run, context_.options, calls);
    }

    VerifyContext verify(run, context_.host, context_.options, context_.runOptions);

    // The job stays at the head while it runs, so the window thread does not queue it again.
    // The pause wait comes before the stop test, so a stop given while paused is seen at once.
    while (!queue.Empty()) {
        run.WaitWhilePaused();
        if (run.StopFlag || run.HaltFlag) break;
        const std::optional<CheckJob> job = queue.Head();
        if (!job) break;
        ++run.JobsTaken;
        VerifySfvFile(*job, verify);
        queue.RemoveHead();
    }
    // A stopped or halted run drops what is left. A run that ended on an empty queue clears
    // nothing: a request appended since then stays for the next run instead of being lost.
    if (run.StopFlag || run.HaltFlag) queue.Clear();

    if (context_.runOptions.sounds) context_.host.PlaySound(SoundEvent::Done);
    return 0;
}

}  // namespace tarnel
