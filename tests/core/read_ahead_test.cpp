// Work ahead of a consumer: within its bounds, never the consumer's own item, and nothing begun
// while paused or after a halt, stop or skip.
#include "core/read_ahead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace tarnel {
namespace {

using namespace std::chrono_literals;

// Polls until `done` holds; false after ten seconds.
bool Eventually(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Records what the helpers begin and which bytes they are granted.
struct Log {
    std::mutex mutex;
    std::vector<size_t> begun;
    std::vector<size_t> granted;
    std::vector<size_t> refused;

    size_t Begun() {
        std::lock_guard<std::mutex> lock(mutex);
        return begun.size();
    }
    size_t Granted() {
        std::lock_guard<std::mutex> lock(mutex);
        return granted.size();
    }
    size_t Refused() {
        std::lock_guard<std::mutex> lock(mutex);
        return refused.size();
    }
    size_t GrantedPast(size_t index) {
        std::lock_guard<std::mutex> lock(mutex);
        return static_cast<size_t>(
            std::count_if(granted.begin(), granted.end(), [&](size_t i) { return i > index; }));
    }
    // A fetch that asks for `bytes` (none when 0).
    ReadAhead::Fetch Fetch(uint64_t bytes) {
        return [this, bytes](size_t index, const ReadAhead::Grant& grant) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                begun.push_back(index);
            }
            if (bytes == 0) return;
            const bool given = grant(bytes);
            std::lock_guard<std::mutex> lock(mutex);
            (given ? granted : refused).push_back(index);
        };
    }
};

TEST(ReadAheadTest, BeginsItemsOnlyWithinItsBoundsAndNeverTheConsumersOwn) {
    RunState run;
    Log log;
    constexpr size_t kCount = 300;
    std::atomic<size_t> givenToReach{0};  // the consumer's item, set before it is handed in
    std::atomic<size_t> reached{0};       // set once Reach has returned
    std::atomic<int> faults{0};
    const ReadAhead::Fetch record = log.Fetch(1);
    {
        ReadAhead ahead(kCount,
                        [&](size_t index, const ReadAhead::Grant& grant) {
                            if (index <= reached || index > givenToReach + 8) ++faults;
                            record(index, grant);
                        },
                        run, {8, 5, 4});
        // With the consumer at item 0: items 1 to 8 are begun, 5 of them get their bytes.
        ASSERT_TRUE(Eventually([&] { return log.Begun() == 8 && log.Granted() == 5; }));
        std::this_thread::sleep_for(50ms);
        EXPECT_EQ(8u, log.Begun());
        EXPECT_EQ(5u, log.Granted());
        for (size_t i = 1; i < kCount; ++i) {
            givenToReach = i;
            ahead.Reach(i);
            reached = i;
            EXPECT_LE(log.GrantedPast(i), 5u) << i;
            if (i % 50 == 0) std::this_thread::sleep_for(2ms);  // let the helpers get ahead now and then
        }
    }
    EXPECT_EQ(0, faults.load());
    std::vector<size_t> begun = log.begun;
    std::sort(begun.begin(), begun.end());
    EXPECT_EQ(begun.end(), std::adjacent_find(begun.begin(), begun.end())) << "an item was begun twice";
}

// With the window full, a flag is set and the consumer moves on: nothing more is begun. After a
// pause, reading ahead goes on.
TEST(ReadAheadTest, NothingIsBegunWhilePausedOrAfterAHaltStopOrSkip) {
    enum class Flag { Pause, Halt, Stop, Skip };
    for (const Flag flag : {Flag::Pause, Flag::Halt, Flag::Stop, Flag::Skip}) {
        SCOPED_TRACE(static_cast<int>(flag));
        RunState run;
        Log log;
        ReadAhead ahead(100, log.Fetch(0), run, {4, 0, 2});
        ASSERT_TRUE(Eventually([&] { return log.Begun() == 4; }));
        switch (flag) {
            case Flag::Pause:
                run.SetPause(true);
                break;
            case Flag::Halt:
                run.HaltFlag = true;
                break;
            case Flag::Stop:
                run.StopFlag = true;
                break;
            case Flag::Skip:
                run.SkipSfvFlag = true;
                break;
        }
        for (size_t i = 1; i <= 10; ++i) ahead.Reach(i);
        std::this_thread::sleep_for(100ms);
        EXPECT_EQ(4u, log.Begun());
        if (flag == Flag::Pause) {
            run.SetPause(false);
            EXPECT_TRUE(Eventually([&] { return log.Begun() == 8; }));  // items 11 to 14
        }
    }
}

// A survey covers every item once, the consumer's own included, while nothing is fetched; once
// fetching begins (FetchFrom), only items past the consumer's are fetched, within the bounds, and
// every survey's amount is in the total.
TEST(ReadAheadTest, ASurveyCoversEveryItemOnceAndFetchingBeginsOnlyWhenAsked) {
    RunState run;
    Log log;
    constexpr size_t kCount = 500;
    std::mutex mutex;
    std::vector<size_t> surveyed;
    std::atomic<uint64_t> total{0};
    const ReadAhead::Survey survey = [&](size_t index) -> uint64_t {
        std::lock_guard<std::mutex> lock(mutex);
        surveyed.push_back(index);
        return index + 1;
    };
    {
        ReadAhead ahead(kCount, log.Fetch(0), run, {8, 0, 4}, 0, {survey, &total}, ReadAhead::Fetching::Later);
        ASSERT_TRUE(Eventually([&] { return total == kCount * (kCount + 1) / 2; }));
        std::this_thread::sleep_for(20ms);
        EXPECT_EQ(0u, log.Begun()) << "fetched before FetchFrom";
        for (size_t i = 1; i <= 100; ++i) ahead.Reach(i);
        ahead.FetchFrom(100);
        ASSERT_TRUE(Eventually([&] { return log.Begun() == 8; }));
        std::this_thread::sleep_for(20ms);
        EXPECT_EQ(8u, log.Begun());
    }
    std::sort(surveyed.begin(), surveyed.end());
    std::vector<size_t> every(kCount);
    for (size_t i = 0; i < kCount; ++i) every[i] = i;
    EXPECT_EQ(every, surveyed);
    std::lock_guard<std::mutex> lock(log.mutex);
    for (const size_t index : log.begun) {
        EXPECT_GT(index, 100u);
        EXPECT_LE(index, 108u);
    }
}

// A fetch that waits for its bytes is never begun on: once the consumer reaches its item the
// grant is refused, and a fetch waiting out a pause ends when the reader is dropped.
TEST(ReadAheadTest, AGrantIsRefusedOnceTheConsumerReachesTheItem) {
    RunState run;
    Log log;
    {
        ReadAhead ahead(50, log.Fetch(1), run, {4, 1, 4});
        ASSERT_TRUE(Eventually([&] { return log.Begun() == 4 && log.Granted() == 1; }));
        ahead.Reach(3);
        ASSERT_TRUE(Eventually([&] { return log.Granted() + log.Refused() >= 3; }));
        std::lock_guard<std::mutex> lock(log.mutex);
        for (const size_t index : log.refused) EXPECT_LE(index, 3u);
    }
    {
        Log paused;
        std::optional<ReadAhead> ahead;
        ahead.emplace(50, paused.Fetch(1), run, ReadAhead::Bounds{4, 2, 4});
        ASSERT_TRUE(Eventually([&] { return paused.Begun() == 4 && paused.Granted() == 2; }));
        run.SetPause(true);
        ahead->Reach(1);  // frees room for one grant, which the pause holds back
        std::this_thread::sleep_for(50ms);
        EXPECT_EQ(2u, paused.Granted());
        ahead.reset();  // ends although still paused
        run.SetPause(false);
    }
}

// The consumer never works on an item a helper holds: Reach waits while its fetch runs.
TEST(ReadAheadTest, ReachWaitsWhileTheItemIsFetched) {
    RunState run;
    std::atomic<bool> release{false};
    std::atomic<bool> fetching{false};
    ReadAhead ahead(3,
                    [&](size_t index, const ReadAhead::Grant&) {
                        if (index != 1) return;
                        fetching = true;
                        while (!release) std::this_thread::sleep_for(1ms);
                    },
                    run, {2, 0, 1});
    ASSERT_TRUE(Eventually([&] { return fetching.load(); }));
    std::atomic<bool> reached{false};
    std::thread consumer([&] {
        ahead.Reach(1);
        reached = true;
    });
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(reached);
    release = true;
    consumer.join();
    EXPECT_TRUE(reached);
}

// A step that does not return (a read of a device that has stopped answering) keeps the helpers
// from ending, which HelpersEnded tells within its wait; once the step returns, the stopped
// helper ends without beginning anything, and the ReadAhead may be destroyed at once, after the
// run state it was made for is gone.
TEST(ReadAheadTest, HelpersEndedTellsWhetherAStoppedHelperIsStillInItsStep) {
    auto run = std::make_unique<RunState>();
    Log log;
    std::atomic<bool> release{false};
    std::atomic<bool> held{false};
    const ReadAhead::Fetch record = log.Fetch(0);
    std::optional<ReadAhead> ahead;
    ahead.emplace(
        20,
        [&](size_t index, const ReadAhead::Grant& grant) {
            record(index, grant);
            if (index != 2) return;
            held = true;
            while (!release) std::this_thread::sleep_for(1ms);
            EXPECT_FALSE(grant.GoOn());
        },
        *run, ReadAhead::Bounds{4, 0, 2});
    ASSERT_TRUE(Eventually([&] { return held.load() && log.Begun() == 4; }));
    ahead->StopHelpers();
    EXPECT_FALSE(ahead->HelpersEnded(50ms));
    release = true;
    EXPECT_TRUE(ahead->HelpersEnded(10s));
    EXPECT_EQ(log.Begun(), 4u) << "a stopped helper began an item";
    run.reset();
    ahead.reset();
}

// A fetch that works in steps (a file read block by block) asks GoOn before each: it waits while
// paused and says no once a halt, stop or skip is set or the consumer has reached the item, so
// the fetch ends after the step in hand.
TEST(ReadAheadTest, AFetchInStepsEndsAtItsNextStepOnAFlagOrWhenReachedAndWaitsOutAPause) {
    enum class End { Reached, Halt, Stop, Skip, PauseThenReached };
    for (const End end : {End::Reached, End::Halt, End::Stop, End::Skip, End::PauseThenReached}) {
        SCOPED_TRACE(static_cast<int>(end));
        RunState run;
        std::atomic<int> steps{0};
        std::atomic<bool> ended{false};
        ReadAhead ahead(3,
                        [&](size_t index, const ReadAhead::Grant& grant) {
                            if (index != 1 || !grant(1)) return;
                            while (grant.GoOn()) {
                                ++steps;
                                std::this_thread::sleep_for(1ms);
                            }
                            ended = true;
                        },
                        run, {2, 10, 1});
        ASSERT_TRUE(Eventually([&] { return steps > 3; }));
        switch (end) {
            case End::Reached:
                break;
            case End::Halt:
                run.HaltFlag = true;
                break;
            case End::Stop:
                run.StopFlag = true;
                break;
            case End::Skip:
                run.SkipSfvFlag = true;
                break;
            case End::PauseThenReached: {
                run.SetPause(true);
                std::this_thread::sleep_for(100ms);  // the step in hand ends
                const int paused = steps;
                std::this_thread::sleep_for(50ms);
                EXPECT_EQ(paused, steps.load()) << "a step while paused";
                EXPECT_FALSE(ended);
                run.SetPause(false);
                ASSERT_TRUE(Eventually([&] { return steps > paused; }));
                break;
            }
        }
        if (end == End::Reached || end == End::PauseThenReached) {
            ahead.Reach(1);  // returns once the fetch has ended
            EXPECT_TRUE(ended);
        } else {
            EXPECT_TRUE(Eventually([&] { return ended.load(); }));
        }
    }
}

}  // namespace
}  // namespace tarnel
