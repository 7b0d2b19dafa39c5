// The run-control flags and progress counters of a check or creation run.
//
// The window thread (or the console's main thread) sets the flags; the worker reads them at
// its check points. Everything is atomic, so no lock is taken to read a flag. A paused worker
// blocks in `WaitWhilePaused` (a sleeping wait, no spinning) until `SetPause(false)`; threads
// that read for the worker (reading ahead) wait the same way and read nothing while paused.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "core/waitable_counter.h"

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

    bool Paused() const { return pause_.load() != 0; }
    void SetPause(bool on) { pause_.store(on ? 1 : 0); }
    // Blocks the calling thread while the run is paused.
    void WaitWhilePaused() const {
        while (pause_.load() != 0) pause_.AwaitChange(1);
    }
    // As WaitWhilePaused, but also ends once `cancelled()` holds; whoever makes it true calls
    // WakePauseWaiters afterwards. For threads that must not read while paused but may be told
    // to end meanwhile.
    template <class Cancelled>
    void WaitWhilePausedUnless(Cancelled cancelled) const {
        while (pause_.load() != 0 && !cancelled()) pause_.AwaitChangeUnless(1, cancelled);
    }
    void WakePauseWaiters() const { pause_.Wake(); }

    void SetLastCheckedSfv(const std::string& path) {
        std::lock_guard<std::mutex> lock(lastMutex_);
        lastCheckedSfv_ = path;
    }
    std::string LastCheckedSfv() const {
        std::lock_guard<std::mutex> lock(lastMutex_);
        return lastCheckedSfv_;
    }

private:
    WaitableCounter pause_{0};
    mutable std::mutex lastMutex_;
    std::string lastCheckedSfv_;
};

}  // namespace tarnel
