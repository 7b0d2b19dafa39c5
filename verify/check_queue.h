// The queue of check jobs shared by the window thread and the check worker.
//
// A job names one SFV file by its full path and says whether all its entries are checked or the
// user picks them. The worker reads the head, runs it and only then removes it, so the job being
// checked stays at the head while it runs.
// Every operation takes the queue's one lock for its own duration only; nobody holds it while a
// job is checked.
#pragma once

#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tarnel {

// Whether the user picks which entries of each SFV file are checked, or every entry is.
enum class EntryChoice {
    All,
    Picked,
};

// One check job: an SFV file, and whether all its entries are checked or the user picks them.
struct CheckJob {
    EntryChoice choice = EntryChoice::All;
    std::string sfvPath;
    bool operator==(const CheckJob&) const = default;
};

class CheckQueue {
public:
    // Appends without looking at what is queued (the worker and the folder scans).
    void Append(CheckJob job);

    // The window thread's append: only when no job equal to `job` (the same choice, and the same
    // path with ASCII letter case ignored) is queued. The running job counts, so a request for
    // the SFV file being checked right now is not queued again. True when appended.
    bool AppendUnlessWaiting(CheckJob job);

    // A copy of the head job; nullopt when the queue is empty.
    std::optional<CheckJob> Head() const;
    void RemoveHead();

    bool Empty() const;
    size_t Size() const;
    void Clear();

    // The queued jobs in order.
    std::vector<CheckJob> Jobs() const;

private:
    mutable std::mutex mutex_;
    std::deque<CheckJob> jobs_;
};

}  // namespace tarnel
