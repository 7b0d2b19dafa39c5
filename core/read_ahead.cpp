#include "core/read_ahead.h"

#include <algorithm>
#include <system_error>

namespace tarnel {

ReadAhead::ReadAhead(size_t count, Fetch fetch, const RunState& run, Bounds bounds, size_t first)
    : count_(count),
      fetch_(std::move(fetch)),
      run_(run),
      bounds_(bounds),
      reached_(first),
      reachedNow_(first),
      next_(first + 1) {
    const size_t ahead = count > first + 1 ? count - first - 1 : 0;
    const size_t threads = std::min(ahead, static_cast<size_t>(std::max(bounds.threads, 0)));
    if (bounds.items == 0) return;
    // Held while the helpers start, so that none ends before it is counted.
    std::lock_guard<std::mutex> lock(mutex_);
    try {
        for (size_t i = 0; i < threads; ++i) {
            helpers_.emplace_back([this] {
                HelperLoop();
                HelperEnded();
            });
            ++helpersRunning_;
        }
    } catch (const std::system_error&) {
        // Fewer helpers, or none: the consumer does the rest of the waiting itself.
    }
}

ReadAhead::~ReadAhead() {
    StopHelpers();
    for (std::thread& helper : helpers_) helper.join();
}

void ReadAhead::StopHelpers() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Once stopped, not even the run state is touched again: a ReadAhead kept for a helper
        // held in a step may outlive it.
        if (stop_) return;
        stop_ = true;
    }
    room_.notify_all();
    bytesFreed_.notify_all();
    run_.WakePauseWaiters();
}

bool ReadAhead::HelpersEnded(std::chrono::milliseconds within) {
    std::unique_lock<std::mutex> lock(mutex_);
    return helperEnded_.wait_for(lock, within, [this] { return helpersRunning_ == 0; });
}

// A helper's last touch of this object.
void ReadAhead::HelperEnded() {
    std::lock_guard<std::mutex> lock(mutex_);
    --helpersRunning_;
    helperEnded_.notify_all();
}

void ReadAhead::Reach(size_t index) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (index > reached_) {
        reached_ = index;
        reachedNow_ = index;
        next_ = std::max(next_, index + 1);
        // Sleeping helpers are woken once half the window is free: one wake-up for many items
        // (a wake-up costs more than the lookup of a cached file).
        if (helpersAsleep_ > 0 && reached_ >= wakeAt_) room_.notify_all();
        // Bytes came free for fetches waiting for them, or one of them is now the consumer's (it
        // is refused). Waking nobody costs nothing here: the consumer's step stays short.
        const bool freed = ReleaseUpTo(index);
        if (!waiting_.empty() && (freed || *waiting_.begin() <= index)) bytesFreed_.notify_all();
    }
    if (!Running(index)) return;
    awaited_ = index;
    itemDone_.wait(lock, [&] { return !Running(index); });
    awaited_ = kNone;
}

bool ReadAhead::Running(size_t index) const {
    return std::find(running_.begin(), running_.end(), index) != running_.end();
}

bool ReadAhead::ReleaseUpTo(size_t index) {
    const auto end = granted_.upper_bound(index);
    if (end == granted_.begin()) return false;
    for (auto it = granted_.begin(); it != end; ++it) grantedBytes_ -= it->second;
    granted_.erase(granted_.begin(), end);
    return true;
}

bool ReadAhead::MustEnd() const {
    return stop_ || run_.HaltFlag.load() || run_.StopFlag.load() || run_.SkipSfvFlag.load();
}

bool ReadAhead::MayBegin() const { return next_ < count_ && next_ <= reached_ + bounds_.items; }

void ReadAhead::HelperLoop() {
    // The end of one fetch and the start of the next share one hold of the lock: each costs the
    // consumer, which takes the lock for every item, a wait while the helpers hold it.
    size_t finished = kNone;
    for (;;) {
        size_t index;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            if (finished != kNone) EndFetch(finished);
            finished = kNone;
            if (!stop_ && run_.Paused()) {
                lock.unlock();
                run_.WaitWhilePausedUnless([this] { return stop_.load(); });
                continue;
            }
            if (!stop_ && !MayBegin()) AwaitRoom(lock);
            if (MustEnd()) return;
            if (run_.Paused() || !MayBegin()) continue;
            index = next_++;
            running_.push_back(index);
        }
        fetch_(index, Grant(*this, index));
        finished = index;
    }
}

void ReadAhead::EndFetch(size_t index) {
    running_.erase(std::find(running_.begin(), running_.end(), index));
    if (awaited_ == index) itemDone_.notify_one();
}

void ReadAhead::AwaitRoom(std::unique_lock<std::mutex>& lock) {
    // Past the end of the list only the stop is waited for.
    const size_t half = std::max<size_t>(bounds_.items / 2, 1);
    wakeAt_ = next_ >= bounds_.items + half ? next_ - bounds_.items - 1 + half : 0;
    ++helpersAsleep_;
    room_.wait(lock, [&] { return stop_ || (MayBegin() && reached_ >= wakeAt_); });
    --helpersAsleep_;
}

bool ReadAhead::GrantBytes(size_t index, uint64_t bytes) {
    std::unique_lock<std::mutex> lock(mutex_);
    waiting_.insert(index);
    const bool granted = AwaitGrant(lock, index, bytes);
    waiting_.erase(index);
    if (!waiting_.empty()) bytesFreed_.notify_all();  // the next item in order may be served now
    return granted;
}

bool ReadAhead::GoOn(size_t index) const {
    if (stop_) return false;
    // While paused the consumer does not move on, so only the end of the reader is waited for.
    run_.WaitWhilePausedUnless([this] { return stop_.load(); });
    return !MustEnd() && index > reachedNow_.load();
}

bool ReadAhead::AwaitGrant(std::unique_lock<std::mutex>& lock, size_t index, uint64_t bytes) {
    for (;;) {
        if (MustEnd() || index <= reached_ || bytes > bounds_.bytes) return false;
        if (run_.Paused()) {
            lock.unlock();
            run_.WaitWhilePausedUnless([this] { return stop_.load(); });
            lock.lock();
            continue;
        }
        if (*waiting_.begin() == index && grantedBytes_ + bytes <= bounds_.bytes) {
            granted_[index] += bytes;
            grantedBytes_ += bytes;
            return true;
        }
        bytesFreed_.wait(lock);
    }
}

}  // namespace tarnel
