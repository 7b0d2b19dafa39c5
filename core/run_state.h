// The run-control flags and progress counters of a check or creation run.
//
// The window thread (or the console's main thread) sets the flags; the worker reads them at
// its check points. Everything is atomic, so no lock is taken to read a flag. A paused worker
// blocks in `WaitWhilePaused` (a condition variable: a sleeping wait, no spinning, and no lock
// held while the worker is not waiting) until `SetPause(false)`; threads that read for the worker
// (reading ahead) wait the same way and read nothing while paused. Stop and halt requests made
// while paused take effect once the run is resumed (a closing window resumes it first).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

namespace tarnel {

class RunState {
public:
    std::atomic<bool> StopFlag{false};
    std::atomic<bool> HaltFlag{false};
    std::atomic<bool> SkipSfvFlag{false};

    std::atomic<int32_t> JobsTaken{0};
    std::atomic<int32_t> JobsTotal{0};
    std::atomic<uint64_t> BytesDone{0};
    std::atomic<uint64_t> BytesTotal{0};
    // The entries of the SFV file being checked, and how many of them have their row.
    std::atomic<int32_t> EntriesTotal{0};
    std::atomic<int32_t> EntriesDone{0};

    bool Paused() const { return paused_.load(); }
    // The flag changes under the pause's lock, so a waiter that found it set under that lock is
    // always woken by the change that clears it.
    void SetPause(bool on) {
        {
            std::lock_guard<std::mutex> lock(pauseMutex_);
            paused_.store(on);
        }
        if (!on) pauseEnded_.notify_all();
    }
    // Blocks the calling thread while the run is paused.
    void WaitWhilePaused() const {
        WaitWhilePausedUnless([] { return false; });
    }
    // As WaitWhilePaused, but also ends once `cancelled()` holds; whoever makes it true calls
    // WakePauseWaiters afterwards. For threads that must not read while paused but may be told
    // to end meanwhile.
    template <class Cancelled>
    void WaitWhilePausedUnless(Cancelled cancelled) const {
        if (!paused_.load()) return;
        std::unique_lock<std::mutex> lock(pauseMutex_);
        pauseEnded_.wait(lock, [&] { return !paused_.load() || cancelled(); });
    }
    // Makes every pause waiter test its conditions again. The lock taken and let go first means
    // a waiter is either still to test `cancelled` (and sees it true) or already waiting.
    void WakePauseWaiters() const {
        { const std::lock_guard<std::mutex> lock(pauseMutex_); }
        pauseEnded_.notify_all();
    }

    void SetLastCheckedSfv(const std::string& path) {
        std::lock_guard<std::mutex> lock(lastMutex_);
        lastCheckedSfv_ = path;
    }
    std::string LastCheckedSfv() const {
        std::lock_guard<std::mutex> lock(lastMutex_);
        return lastCheckedSfv_;
    }

private:
    std::atomic<bool> paused_{false};
    mutable std::mutex pauseMutex_;
    mutable std::condition_variable pauseEnded_;
    mutable std::mutex lastMutex_;
    std::string lastCheckedSfv_;
};

}  // namespace tarnel
