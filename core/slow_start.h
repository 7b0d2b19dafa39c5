// When to begin reading ahead. Helpers that read files ahead pay only when the files come from
// the device: on a warm cache they save the consumer next to nothing (docs/architecture.md,
// "Reading ahead across entries", has the figures). A SlowStart times the consumer's items and
// says from which item on reading ahead is due: once at least kProbeItems items have taken more
// than kCachedItem each on average, as a cold cache makes them.
#pragma once

#include <chrono>
#include <cstddef>

namespace tarnel {

class SlowStart {
public:
    static constexpr size_t kProbeItems = 8;
    static constexpr std::chrono::microseconds kCachedItem{75};

    enum class Begin { WhenSlow, AtOnce };
    explicit SlowStart(Begin begin = Begin::WhenSlow) : due_(begin == Begin::AtOnce) {}

    // Called before each item, `done` items having been handled: true from the moment reading
    // ahead is due.
    bool Due(size_t done) {
        if (due_ || done < kProbeItems) return due_;
        due_ = std::chrono::steady_clock::now() - begun_ > kCachedItem * done;
        return due_;
    }

private:
    const std::chrono::steady_clock::time_point begun_ = std::chrono::steady_clock::now();
    bool due_;
};

}  // namespace tarnel
