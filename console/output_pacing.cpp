#include "console/output_pacing.h"

namespace tarnel::console {

bool OutputPacing::Written(Clock::time_point now) {
    lastRow_ = now;
    if (!waitingSince_) waitingSince_ = now;
    return NeedsLook();
}

bool OutputPacing::NeedsLook() {
    if (looking_) return false;
    looking_ = true;
    return true;
}

bool OutputPacing::FlushDue(Clock::time_point now) const {
    return waitingSince_ && now - *waitingSince_ >= kFlushDelay;
}

std::optional<OutputPacing::Clock::time_point> OutputPacing::NextLook(Clock::time_point now) {
    looking_ = waitingSince_ || (lastRow_ && now - *lastRow_ < kKeepLooking);
    if (!looking_) return std::nullopt;
    return waitingSince_ ? *waitingSince_ + kFlushDelay : now + kFlushDelay;
}

}  // namespace tarnel::console
