// When to begin reading ahead. Helpers that read files ahead pay only when the files come from
// the device: on a warm cache they save the consumer next to nothing and cost it more with many
// of them (docs/architecture.md, "Reading ahead across entries", has the figures). A SlowStart
// times the consumer's items and says from which item on reading ahead is due: once kSlowItems of
// the last kProbeItems items have each taken more than kCachedItem, as a cold cache makes them. A
// slow item now and then among fast ones (the first look at a large folder, a page fault, the
// thread losing its processor a while) does not make it due.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <functional>

namespace tarnel {

class SlowStart {
public:
    static constexpr size_t kProbeItems = 8;
    static constexpr size_t kSlowItems = 5;
    static constexpr std::chrono::microseconds kCachedItem{75};

    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    enum class Begin { WhenSlow, AtOnce };
    explicit SlowStart(Begin begin = Begin::WhenSlow, Clock clock = &std::chrono::steady_clock::now)
        : clock_(std::move(clock)), due_(begin == Begin::AtOnce) {}

    // Called before each item, `done` items having been handled (0, 1, 2, ... in turn): true from
    // the moment reading ahead is due.
    bool Due(size_t done) {
        if (due_) return true;
        const std::chrono::steady_clock::time_point now = clock_();
        if (done > 0) {
            // Item done - 1 takes the place of item done - 1 - kProbeItems among the last ones.
            bool& slow = slow_[(done - 1) % kProbeItems];
            slowCount_ -= slow ? 1 : 0;
            slow = now - lastBegun_ > kCachedItem;
            slowCount_ += slow ? 1 : 0;
        }
        lastBegun_ = now;
        due_ = done >= kProbeItems && slowCount_ >= kSlowItems;
        return due_;
    }

private:
    const Clock clock_;
    std::chrono::steady_clock::time_point lastBegun_{};
    std::array<bool, kProbeItems> slow_{};  // of the last items, which took long
    size_t slowCount_ = 0;
    bool due_;
};

}  // namespace tarnel
