// When the console's rows leave their buffer. Standard output is fully buffered; the host flushes
// it at each SFV file's end, and the main thread flushes rows that have waited kFlushDelay, so a
// row on a terminal shows within a few milliseconds and a long list's rows reach a pipe while it
// is checked, while a run of small lists costs one write per list and no thread switch per row.
//
// The worker writes rows and the main thread looks for due ones: while rows come, the main thread
// looks at least every kFlushDelay on its own; once none came for kKeepLooking it stops looking,
// and the next row (or the next list's start, for the progress line) wakes it. Not thread-safe by
// itself: the host calls it under its lock.
#pragma once

#include <chrono>
#include <optional>

namespace tarnel::console {

class OutputPacing {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration kFlushDelay = std::chrono::milliseconds(5);
    static constexpr Clock::duration kKeepLooking = std::chrono::milliseconds(50);

    // A row was written at `now`. True when the main thread must be woken: it is not looking.
    bool Written(Clock::time_point now);
    // Everything written so far was flushed.
    void Flushed() { waitingSince_.reset(); }
    // Something else needs the main thread's look (a list began). True when it must be woken.
    bool NeedsLook();

    // Main thread: whether rows have waited kFlushDelay at `now` and are to be flushed.
    bool FlushDue(Clock::time_point now) const;
    // Main thread, after it flushed what was due: when it must look again; nullopt when it
    // stops looking until it is woken.
    std::optional<Clock::time_point> NextLook(Clock::time_point now);

private:
    std::optional<Clock::time_point> waitingSince_;  // the oldest row not flushed
    std::optional<Clock::time_point> lastRow_;
    bool looking_ = false;
};

}  // namespace tarnel::console
