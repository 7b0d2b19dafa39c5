// Work done ahead of a consumer that takes the items of a list in order: while the consumer
// handles item n, a few helper threads do the fetch work of the items after it (for a check:
// the directory lookups of the next listed files, and asking the system to read them), so the
// device has several requests in flight instead of one. What the consumer does and sees is
// unchanged; only its waiting for the device gets shorter.
//
// Bounds: an item is begun only while it lies at most `items` places past the consumer's, and
// the bytes granted to items the consumer has not reached stay within `bytes` (a fetch asks for
// its bytes with the grant it is handed, and waits for room; grants go out in item order). The consumer's own
// item is never begun: Reach(n) keeps item n from starting and waits while its fetch runs, so the consumer
// never works on a file that a helper holds.
//
// Nothing is begun while the run is paused (helpers sleep until it goes on) nor once a halt,
// stop or skip is set: the flags are tested before every item, before every grant and, for a
// fetch that works in steps (reads a file block by block), before every step (Grant::GoOn), so
// only the step a helper is in when a flag comes is finished. Such a fetch also ends at its next
// step once the consumer reaches its item: the consumer then does the rest itself.
//
// A step may never end (a read of a device that has stopped answering). The owner that must not
// wait for that stops the helpers, waits a while for them (HelpersEnded) and, when one is still
// in its step, keeps the ReadAhead and whatever its fetch uses alive instead of destroying it.
// Once stopped, a helper touches nothing but this object's own members (not the run state).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "core/run_state.h"

namespace tarnel {

class ReadAhead {
public:
    struct Bounds {
        size_t items = 0;    // how far past the consumer's item an item may be begun
        uint64_t bytes = 0;  // bytes granted to the items past the consumer's
        int threads = 0;     // helper threads (fewer when the list is short)
    };
    // What a fetch asks of the reader for its item.
    class Grant {
    public:
        Grant(ReadAhead& ahead, size_t index) : ahead_(ahead), index_(index) {}
        // Asks for `bytes` for the item: true once they may be brought in; false when the fetch
        // is to end instead (the consumer has got to the item, or reading ahead stops).
        bool operator()(uint64_t bytes) const { return ahead_.GrantBytes(index_, bytes); }
        // Before each further step of a fetch: waits while paused; false when the fetch is to
        // end (the consumer has got to the item, or reading ahead stops).
        bool GoOn() const { return ahead_.GoOn(index_); }

    private:
        ReadAhead& ahead_;
        const size_t index_;
    };
    using Fetch = std::function<void(size_t index, const Grant& grant)>;

    // Fetches items first + 1 to count - 1 ahead of a consumer that starts at item `first`.
    ReadAhead(size_t count, Fetch fetch, const RunState& run, Bounds bounds, size_t first = 0);
    ~ReadAhead();  // stops the helpers after the step each is in and waits for them to end
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The consumer is about to handle item `index` (indices only grow).
    void Reach(size_t index);

    // Tells the helpers to end after the step each is in; nothing is begun after it.
    void StopHelpers();
    // After StopHelpers: waits up to `within` for every helper to have ended; true when they
    // have, and from then on destroying this object waits for nothing and touches not the run
    // state, which may be gone by then.
    bool HelpersEnded(std::chrono::milliseconds within);

private:
    void HelperLoop();
    void HelperEnded();
    void EndFetch(size_t index);  // under the lock
    // Under the lock: the next item may be begun now.
    bool MayBegin() const;
    bool Running(size_t index) const;
    void AwaitRoom(std::unique_lock<std::mutex>& lock);
    bool MustEnd() const;
    bool GrantBytes(size_t index, uint64_t bytes);
    bool GoOn(size_t index) const;
    bool AwaitGrant(std::unique_lock<std::mutex>& lock, size_t index, uint64_t bytes);
    bool ReleaseUpTo(size_t index);  // true when bytes came free

    const size_t count_;
    const Fetch fetch_;
    const RunState& run_;
    const Bounds bounds_;

    std::mutex mutex_;
    std::condition_variable room_;         // helpers: an item may be begun
    std::condition_variable itemDone_;     // the consumer: its item's fetch ended
    std::condition_variable bytesFreed_;   // fetches waiting for their bytes
    std::condition_variable helperEnded_;  // StopHelpers' caller: a helper has ended
    size_t helpersRunning_ = 0;            // helpers that have not ended
    std::atomic<bool> stop_{false};
    size_t reached_ = 0;                 // the consumer's item
    std::atomic<size_t> reachedNow_{0};  // reached_, for the steps of fetches (no lock)
    static constexpr size_t kNone = ~size_t{0};
    size_t awaited_ = kNone;  // the item the consumer waits for
    size_t wakeAt_ = 0;       // the consumer's item that wakes sleeping helpers
    int helpersAsleep_ = 0;
    size_t next_ = 1;                     // the next item to begin
    std::vector<size_t> running_;         // items being fetched (one per helper at most)
    std::set<size_t> waiting_;            // items waiting for their bytes, served in order
    std::map<size_t, uint64_t> granted_;  // bytes of the items past the consumer's
    uint64_t grantedBytes_ = 0;
    std::vector<std::thread> helpers_;
};

}  // namespace tarnel
