// A 32-bit atomic value that threads can wait on until it changes.
//
// Not std::atomic::wait: where the platform has no futex (the MinGW runtime), that falls back to
// a condition variable notified without its lock and can miss a wake-up. Here a waiter registers
// and re-checks the value under a mutex before it sleeps, and a writer that sees a registered
// waiter takes the mutex to notify, so no change is ever missed. A writer with no waiter pays one
// extra atomic load. Waiters may spin for a while first: short hand-offs then need no sleep.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace tarnel {

class WaitableCounter {
public:
    explicit WaitableCounter(uint32_t initial = 0) : value_(initial) {}

    uint32_t load() const { return value_.load(); }

    void store(uint32_t value) {
        value_.store(value);
        WakeWaiters();
    }

    uint32_t fetch_add(uint32_t delta) {
        const uint32_t before = value_.fetch_add(delta);
        WakeWaiters();
        return before;
    }

    // Returns the value once it differs from `seen`: spins `spinRounds` times, then sleeps.
    uint32_t AwaitChange(uint32_t seen, int spinRounds = 0) const {
        for (int round = 0; round < spinRounds; ++round) {
            const uint32_t now = value_.load(std::memory_order_acquire);
            if (now != seen) return now;
            CpuRelax();
        }
        std::unique_lock<std::mutex> lock(mutex_);
        waiters_.fetch_add(1);
        changed_.wait(lock, [&] { return value_.load() != seen; });
        waiters_.fetch_sub(1);
        return value_.load();
    }

    // Returns once the value differs from `seen` or `cancelled()` holds. `cancelled` is tested
    // under the lock, so whoever makes it true and then calls Wake is never missed.
    template <class Cancelled>
    void AwaitChangeUnless(uint32_t seen, Cancelled cancelled) const {
        std::unique_lock<std::mutex> lock(mutex_);
        waiters_.fetch_add(1);
        changed_.wait(lock, [&] { return value_.load() != seen || cancelled(); });
        waiters_.fetch_sub(1);
    }

    // Makes every waiter test its conditions again.
    void Wake() const {
        std::lock_guard<std::mutex> lock(mutex_);
        changed_.notify_all();
    }

private:
    static void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }

    void WakeWaiters() {
        if (waiters_.load() == 0) return;
        std::lock_guard<std::mutex> lock(mutex_);
        changed_.notify_all();
    }

    std::atomic<uint32_t> value_;
    mutable std::atomic<int> waiters_{0};
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
};

}  // namespace tarnel
