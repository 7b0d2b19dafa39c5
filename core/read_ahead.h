// Work done ahead of a consumer that takes the items of a list in order: while the consumer
// handles item n, a few helper threads do the fetch work of the items after it (for a check:
// the directory lookups of the next listed files, and reading them), so the device has several
// requests in flight instead of one. What the consumer does and sees is unchanged; only its
// waiting for the device gets shorter.
//
// Bounds: an item is begun only while it lies at most `items` places past the consumer's, and
// the bytes granted to items the consumer has not reached stay within `bytes` (a fetch asks for
// its bytes with the grant it is handed, and waits for room; grants go out in item order). The
// consumer's own item is never begun: Reach(n) keeps item n from starting and waits while its
// fetch runs, so the consumer never works on a file that a helper holds.
//
// Nothing is begun while the run is paused (helpers sleep until it goes on) nor once a halt,
// stop or skip is set: the flags are tested before every item, before every grant and, for a
// fetch that works in steps (reads a file block by block), before every step (Grant::GoOn), so
// only the step a helper is in when a flag comes is finished. Such a fetch also ends at its next
// step once the consumer reaches its item: the consumer then does the rest itself.
//
// A reader may also be given a survey: work on every item that needs no bounds and takes nothing
// from the consumer (for a check: the lookup of each listed file's size, for the progress total),
// each giving an amount that is added to a total. Helpers with no item to fetch within the bounds
// survey the items in order, a batch at a time, until all are done; the flags end a survey as they
// end fetching, and nothing is added to the total once the reader is stopped. Fetching itself may begin later
// than the survey (FetchFrom), once the consumer finds that it pays.
//
// Ownership: the helpers and the reader share one state (the bounds, the fetch, the counters), each
// by its own reference, so the reader's end never waits for a helper longer than kHelperGrace: a
// helper held in a step that never returns (a read of a device that has stopped answering) keeps
// only that state alive, and ends, touching nothing else, once the step returns. A fetch therefore
// holds what it works on by shared reference too, or only what outlives the program's checks (the
// run state, the file system). One mutex and one condition variable serve every wait of the state.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "core/run_state.h"

namespace tarnel {

class ReadAhead {
public:
    struct Bounds {
        size_t items = 0;    // how far past the consumer's item an item may be begun
        uint64_t bytes = 0;  // bytes granted to the items past the consumer's
        int threads = 0;     // helper threads (fewer when the list is short)
    };
    struct State;
    // What a fetch asks of the reader for its item; valid during the fetch.
    class Grant {
    public:
        Grant(State& state, size_t index) : state_(state), index_(index) {}
        // Asks for `bytes` for the item: true once they may be brought in; false when the fetch
        // is to end instead (the consumer has got to the item, or reading ahead stops).
        bool operator()(uint64_t bytes) const;
        // Before each further step of a fetch: waits while paused; false when the fetch is to
        // end (the consumer has got to the item, or reading ahead stops).
        bool GoOn() const;

    private:
        State& state_;
        const size_t index_;
    };
    using Fetch = std::function<void(size_t index, const Grant& grant)>;
    using Survey = std::function<uint64_t(size_t index)>;
    struct SurveyInto {
        Survey survey;
        std::atomic<uint64_t>* total;  // outlives the helpers (the run state's)
    };
    enum class Fetching { AtOnce, Later };

    // How long the reader's end waits for a helper still in its step.
    static constexpr std::chrono::milliseconds kHelperGrace{250};

    // Fetches items first + 1 to count - 1 ahead of a consumer that starts at item `first`
    // (with Fetching::Later, only from FetchFrom on), and surveys items 0 to count - 1.
    ReadAhead(size_t count, Fetch fetch, const RunState& run, Bounds bounds, size_t first = 0,
              SurveyInto survey = {}, Fetching fetching = Fetching::AtOnce);
    // Stops the helpers after the step each is in and waits up to kHelperGrace for them.
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The consumer is about to handle item `index` (indices only grow).
    void Reach(size_t index);
    // Fetching begins with the items past `index`, the consumer's (for a reader made to fetch later).
    void FetchFrom(size_t index);

    // Tells the helpers to end after the step each is in; nothing is begun after it, and from
    // then on a helper touches nothing but the shared state (not the run state).
    void StopHelpers();
    // After StopHelpers: waits up to `within` for every helper to have ended; true when they have.
    bool HelpersEnded(std::chrono::milliseconds within);

private:
    std::shared_ptr<State> state_;
};

}  // namespace tarnel
