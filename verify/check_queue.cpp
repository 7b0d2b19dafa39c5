/*
 * Keeps waiting jobs as strings in a deque, first in, first out, behind one mutex. Reading the
 * head and removing it are separate locked steps, so the queue can change between them, and
 * RemoveHead accepts an empty queue.
 */
#include "verify/check_queue.h"

#include <algorithm>

#include "core/text.h"

namespace tarnel {

const char* JobPrefix(EntryChoice choice) { return choice == EntryChoice::Picked ? "SPE$" : "ALL$"; }

EntryChoice ChoiceOfJob(const std::string& job) {
    // Matches only at the very start of the job, so text with neither prefix counts as All.
    return job.rfind("SPE$", 0) == 0 ? EntryChoice::Picked : EntryChoice::All;
}

void CheckQueue::Append(const std::string& job) {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(job);
}

bool CheckQueue::AppendUnlessWaiting(const std::string& job) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Search and append share one lock, so an equal job cannot slip in between. The prefix takes
    // part: "ALL$x" and "SPE$x" can both wait.
    const bool waiting = std::any_of(jobs_.begin(), jobs_.end(), [&job](const std::string& queued) {
        return SameTextIgnoreCase(queued, job);
    });
    if (waiting) return false;
    jobs_.push_back(job);
    return true;
}

std::optional<std::string> CheckQueue::Head() const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (jobs_.empty()) return std::nullopt;
    return jobs_.front();
}

void CheckQueue::RemoveHead() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!jobs_.empty()) jobs_.pop_front();
}

bool CheckQueue::Empty() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return jobs_.empty();
}

size_t CheckQueue::Size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return jobs_.size();
}

void CheckQueue::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.clear();
}

std::vector<std::string> CheckQueue::Jobs() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::vector<std::string>(jobs_.begin(), jobs_.end());
}

}  // namespace tarnel
