#include "verify/check_queue.h"

#include <algorithm>

#include "core/text.h"

namespace tarnel {

void CheckQueue::Append(CheckJob job) {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(job));
}

bool CheckQueue::AppendUnlessWaiting(CheckJob job) {
    std::lock_guard<std::mutex> lock(mutex_);
    const bool waiting = std::any_of(jobs_.begin(), jobs_.end(), [&job](const CheckJob& queued) {
        return queued.choice == job.choice && SameTextIgnoreCase(queued.sfvPath, job.sfvPath);
    });
    if (waiting) return false;
    jobs_.push_back(std::move(job));
    return true;
}

std::optional<CheckJob> CheckQueue::Head() const {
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

std::vector<CheckJob> CheckQueue::Jobs() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::vector<CheckJob>(jobs_.begin(), jobs_.end());
}

}  // namespace tarnel
