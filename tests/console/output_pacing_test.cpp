// When the console's buffered rows are flushed and when the main thread must be woken for them,
// on made-up times.
#include "console/output_pacing.h"

#include <gtest/gtest.h>

namespace tarnel::console {
namespace {

using Clock = OutputPacing::Clock;
using std::chrono::milliseconds;

const Clock::time_point t0 = Clock::time_point() + std::chrono::hours(1);

TEST(OutputPacingTest, ARowIsFlushedByTheMainThreadOnceItHasWaitedTheDelay) {
    OutputPacing pacing;
    EXPECT_TRUE(pacing.Written(t0)) << "the main thread was not looking: it must be woken";
    EXPECT_FALSE(pacing.Written(t0 + milliseconds(1))) << "it looks already";
    EXPECT_FALSE(pacing.FlushDue(t0 + milliseconds(4)));
    EXPECT_EQ(pacing.NextLook(t0 + milliseconds(4)), t0 + OutputPacing::kFlushDelay) << "from the oldest row";
    EXPECT_TRUE(pacing.FlushDue(t0 + OutputPacing::kFlushDelay));
    pacing.Flushed();
    EXPECT_FALSE(pacing.FlushDue(t0 + milliseconds(20)));
}

TEST(OutputPacingTest, TheMainThreadKeepsLookingWhileRowsComeAndIsWokenAgainAfterAPause) {
    OutputPacing pacing;
    Clock::time_point now = t0;
    EXPECT_TRUE(pacing.Written(now));
    // Rows of small lists, each list flushed at its end by the host: no wake-up per list.
    for (int list = 0; list < 20; ++list) {
        now += milliseconds(2);
        EXPECT_FALSE(pacing.Written(now)) << list;
        pacing.Flushed();
        const auto next = pacing.NextLook(now);
        ASSERT_TRUE(next.has_value()) << list;
        EXPECT_LE(*next - now, OutputPacing::kFlushDelay);
    }
    // No row for a while: the main thread stops looking, and the next row wakes it.
    now += OutputPacing::kKeepLooking;
    EXPECT_EQ(pacing.NextLook(now), std::nullopt);
    EXPECT_TRUE(pacing.Written(now + milliseconds(1)));
    EXPECT_EQ(pacing.NextLook(now + milliseconds(2)), now + milliseconds(1) + OutputPacing::kFlushDelay);
}

TEST(OutputPacingTest, AListsStartWakesTheMainThreadOnlyWhenItDoesNotLook) {
    OutputPacing pacing;
    EXPECT_TRUE(pacing.NeedsLook());
    EXPECT_FALSE(pacing.NeedsLook());
    EXPECT_EQ(pacing.NextLook(t0), std::nullopt) << "no row came";
    EXPECT_TRUE(pacing.NeedsLook());
    EXPECT_FALSE(pacing.Written(t0)) << "woken already";
}

}  // namespace
}  // namespace tarnel::console
