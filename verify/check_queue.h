// The queue of check jobs shared by the window thread and the check worker.
//
// A job is "ALL$" or "SPE$" followed by the full path of one SFV file. The worker reads the head,
// runs it and only then removes it, so the job being checked stays at the head while it runs.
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
    All,     // the job prefix "ALL$"
    Picked,  // the job prefix "SPE$"
};
const char* JobPrefix(EntryChoice choice);
// The choice a job was made with: its prefix.
EntryChoice ChoiceOfJob(const std::string& job);

class CheckQueue {
public:
    // Appends without looking at what is queued (the worker and the folder scans).
    void Append(const std::string& job);

    // The window thread's append: only when no job equal to `job` (the whole string, ASCII
    // letter case ignored) is queued. The running job counts, so a request for the SFV file
    // being checked right now is not queued again. True when appended.
    bool AppendUnlessWaiting(const std::string& job);

    // A copy of the head job; nullopt when the queue is empty.
    std::optional<std::string> Head() const;
    void RemoveHead();

    bool Empty() const;
    size_t Size() const;
    void Clear();

    // The queued jobs in order.
    std::vector<std::string> Jobs() const;

private:
    mutable std::mutex mutex_;
    std::deque<std::string> jobs_;
};

}  // namespace tarnel
