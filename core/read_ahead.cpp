#include "core/read_ahead.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

namespace tarnel {

// Everything the helpers and the reader share. Every member past the constants is guarded by
// `mutex` except the atomics; `changed` is notified whenever a waiter may go on (helpers waiting
// for room or bytes, the consumer waiting for its item, the end waiting for the helpers), and only
// when one waits.
struct ReadAhead::State {
    State(size_t count, Fetch fetch, const RunState& run, Bounds bounds, size_t first, SurveyInto survey,
          Fetching fetching)
        : count(count),
          fetch(std::move(fetch)),
          survey(std::move(survey)),
          run(run),
          bounds(bounds),
          fetching(fetching == Fetching::AtOnce),
          reached(first),
          reachedNow(first),
          next(first + 1),
          nextSurveyed(this->survey.survey ? 0 : count) {}

    static constexpr size_t kNone = ~size_t{0};
    // Items a helper surveys for one hold of the lock.
    static constexpr size_t kSurveyBatch = 32;

    const size_t count;
    const Fetch fetch;
    const SurveyInto survey;
    const RunState& run;  // touched only while not stopped
    const Bounds bounds;

    std::mutex mutex;
    std::condition_variable changed;
    std::atomic<bool> stop{false};
    bool fetching;  // items may be fetched
    size_t helpersRunning = 0;
    size_t reached;                  // the consumer's item
    std::atomic<size_t> reachedNow;  // `reached`, for the steps of fetches (no lock)
    size_t awaited = kNone;          // the item the consumer waits for
    size_t wakeAt = 0;               // the consumer's item that wakes sleeping helpers
    int helpersAsleep = 0;
    bool endAwaited = false;             // the reader's end waits for the helpers
    size_t next;                         // the next item to begin
    std::vector<size_t> running;         // items being fetched (one per helper at most)
    std::set<size_t> waiting;            // items waiting for their bytes, served in order
    std::map<size_t, uint64_t> granted;  // bytes of the items past the consumer's
    uint64_t grantedBytes = 0;
    size_t nextSurveyed;  // the next item to survey

    // A helper thread's whole life; `self` keeps the state alive for it.
    static void Helper(const std::shared_ptr<State>& self) {
        self->Loop();
        std::lock_guard<std::mutex> lock(self->mutex);
        --self->helpersRunning;
        if (self->endAwaited) self->changed.notify_all();
    }

    void Loop() {
        // The end of one fetch and the start of the next share one hold of the lock: each costs
        // the consumer, which takes the lock for every item, a wait while the helpers hold it.
        size_t finished = kNone;
        for (;;) {
            size_t index;
            {
                std::unique_lock<std::mutex> lock(mutex);
                if (finished != kNone) EndFetch(finished);
                finished = kNone;
                if (stop) return;
                if (run.Paused()) {
                    lock.unlock();
                    run.WaitWhilePausedUnless([this] { return stop.load(); });
                    continue;
                }
                if (!MayBegin() && nextSurveyed >= count) AwaitRoom(lock);
                if (MustEnd()) return;
                if (run.Paused()) continue;
                if (!MayBegin()) {
                    if (nextSurveyed < count) SurveyBatch(lock);
                    continue;
                }
                index = next++;
                running.push_back(index);
            }
            const Grant grant(*this, index);
            fetch(index, grant);
            finished = index;
        }
    }

    // Surveys the next batch of items, without the lock.
    void SurveyBatch(std::unique_lock<std::mutex>& lock) {
        const size_t from = nextSurveyed;
        nextSurveyed = std::min(count, from + kSurveyBatch);
        const size_t to = nextSurveyed;
        lock.unlock();
        for (size_t i = from; i < to; ++i) {
            if (MustEnd()) break;
            if (run.Paused()) {
                run.WaitWhilePausedUnless([this] { return stop.load(); });
                if (MustEnd()) break;
            }
            const uint64_t amount = survey.survey(i);
            if (!stop) *survey.total += amount;
        }
        lock.lock();
    }

    bool MustEnd() const {
        return stop || run.HaltFlag.load() || run.StopFlag.load() || run.SkipSfvFlag.load();
    }
    bool MayBegin() const { return fetching && next < count && next <= reached + bounds.items; }
    bool Running(size_t index) const {
        return std::find(running.begin(), running.end(), index) != running.end();
    }

    void EndFetch(size_t index) {
        running.erase(std::find(running.begin(), running.end(), index));
        if (awaited == index) changed.notify_all();
    }

    void AwaitRoom(std::unique_lock<std::mutex>& lock) {
        // Sleeping helpers are woken once half the window is free: one wake-up for many items
        // (a wake-up costs more than the lookup of a cached file). Past the end of the list only
        // the stop is waited for.
        const size_t half = std::max<size_t>(bounds.items / 2, 1);
        wakeAt = next >= bounds.items + half ? next - bounds.items - 1 + half : 0;
        ++helpersAsleep;
        changed.wait(lock, [&] { return stop || (MayBegin() && reached >= wakeAt); });
        --helpersAsleep;
    }

    // Under the lock: frees the bytes of the items up to `index`; true when some came free.
    bool ReleaseUpTo(size_t index) {
        const auto end = granted.upper_bound(index);
        if (end == granted.begin()) return false;
        for (auto it = granted.begin(); it != end; ++it) grantedBytes -= it->second;
        granted.erase(granted.begin(), end);
        return true;
    }

    void Reach(size_t index) {
        std::unique_lock<std::mutex> lock(mutex);
        if (index > reached) {
            reached = index;
            reachedNow = index;
            next = std::max(next, index + 1);
            // Bytes came free for fetches waiting for them, or one of them is now the consumer's
            // (it is refused); or sleeping helpers have room again. Waking nobody costs nothing.
            const bool freed = ReleaseUpTo(index);
            const bool grantDue = !waiting.empty() && (freed || *waiting.begin() <= index);
            if (grantDue || (helpersAsleep > 0 && MayBegin() && reached >= wakeAt)) changed.notify_all();
        }
        if (!Running(index)) return;
        awaited = index;
        changed.wait(lock, [&] { return !Running(index); });
        awaited = kNone;
    }

    bool GrantBytes(size_t index, uint64_t bytes) {
        std::unique_lock<std::mutex> lock(mutex);
        waiting.insert(index);
        const bool given = AwaitGrant(lock, index, bytes);
        waiting.erase(index);
        if (!waiting.empty()) changed.notify_all();  // the next item in order may be served now
        return given;
    }

    bool AwaitGrant(std::unique_lock<std::mutex>& lock, size_t index, uint64_t bytes) {
        for (;;) {
            if (MustEnd() || index <= reached || bytes > bounds.bytes) return false;
            if (run.Paused()) {
                lock.unlock();
                run.WaitWhilePausedUnless([this] { return stop.load(); });
                lock.lock();
                continue;
            }
            if (*waiting.begin() == index && grantedBytes + bytes <= bounds.bytes) {
                granted[index] += bytes;
                grantedBytes += bytes;
                return true;
            }
            changed.wait(lock);
        }
    }

    bool GoOn(size_t index) const {
        if (stop) return false;
        // While paused the consumer does not move on, so only the end of the reader is waited for.
        run.WaitWhilePausedUnless([this] { return stop.load(); });
        return !MustEnd() && index > reachedNow.load();
    }
};

bool ReadAhead::Grant::operator()(uint64_t bytes) const { return state_.GrantBytes(index_, bytes); }

bool ReadAhead::Grant::GoOn() const { return state_.GoOn(index_); }

ReadAhead::ReadAhead(size_t count, Fetch fetch, const RunState& run, Bounds bounds, size_t first,
                     SurveyInto survey, Fetching fetching)
    : state_(
          std::make_shared<State>(count, std::move(fetch), run, bounds, first, std::move(survey), fetching)) {
    const bool surveys = static_cast<bool>(state_->survey.survey);
    const size_t ahead = surveys ? count : count > first + 1 ? count - first - 1 : 0;
    const size_t threads = std::min(ahead, static_cast<size_t>(std::max(bounds.threads, 0)));
    if (bounds.items == 0 && !surveys) return;
    // Held while the helpers start, so that none ends before it is counted.
    std::lock_guard<std::mutex> lock(state_->mutex);
    try {
        for (size_t i = 0; i < threads; ++i) {
            std::thread([self = state_] { State::Helper(self); }).detach();
            ++state_->helpersRunning;
        }
    } catch (const std::system_error&) {
        // Fewer helpers, or none: the consumer does the rest of the waiting itself.
    }
}

ReadAhead::~ReadAhead() {
    StopHelpers();
    HelpersEnded(kHelperGrace);
}

void ReadAhead::StopHelpers() {
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        if (state_->stop) return;
        state_->stop = true;
    }
    state_->changed.notify_all();
    // The last touch of the run state: helpers waiting out a pause test the stop again.
    state_->run.WakePauseWaiters();
}

bool ReadAhead::HelpersEnded(std::chrono::milliseconds within) {
    State& state = *state_;
    std::unique_lock<std::mutex> lock(state.mutex);
    state.endAwaited = true;
    const bool ended = state.changed.wait_for(lock, within, [&] { return state.helpersRunning == 0; });
    state.endAwaited = false;
    return ended;
}

void ReadAhead::Reach(size_t index) { state_->Reach(index); }

void ReadAhead::FetchFrom(size_t index) {
    State& state = *state_;
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.fetching) return;
    state.fetching = true;
    state.reached = std::max(state.reached, index);
    state.reachedNow = state.reached;
    state.next = std::max(state.next, state.reached + 1);
    if (state.helpersAsleep > 0) state.changed.notify_all();
}

}  // namespace tarnel
