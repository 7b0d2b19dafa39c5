/*
 * Checks the mapping of priority levels to Win32 numbers and the changing of one thread's priority
 * from another through ThreadPriorityHandle. ParkedThread supplies a live thread to work on: it
 * publishes a handle to itself, then sleeps until its destructor releases it.
 */
#include "platform/thread_priority.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace tarnel {
namespace {

TEST(ThreadPriorityTest, LevelsMapToTheWin32Priorities) {
    EXPECT_EQ(-15, Win32ThreadPriority(kPriorityIdle));
    EXPECT_EQ(-2, Win32ThreadPriority(kPriorityLowest));
    EXPECT_EQ(-1, Win32ThreadPriority(kPriorityBelowNormal));
    EXPECT_EQ(0, Win32ThreadPriority(kPriorityNormal));
    // Levels outside the range become below-normal and not the nearest end: 100 does not turn into
    // normal.
    for (const int outside : {-1, 4, 100})
        EXPECT_EQ(kPriorityBelowNormal, ClampPriorityLevel(outside)) << outside;
}

// A thread that holds still until released, so another thread can change its priority.
class ParkedThread {
public:
    ParkedThread()
        : thread_([this] {
              std::unique_lock<std::mutex> lock(mutex_);
              handle_ = ThreadPriorityHandle::OfCurrentThread();
              ready_ = true;
              changed_.notify_all();
              // Waiting gives up the mutex, which lets the constructor go on. Until release this
              // thread leaves handle_ alone, so the test may use handle() without locking.
              changed_.wait(lock, [this] { return released_; });
              handle_ = ThreadPriorityHandle();
          }) {
        std::unique_lock<std::mutex> lock(mutex_);
        // Returns only once handle_ is set; the predicate also covers a notification sent before
        // this wait began.
        changed_.wait(lock, [this] { return ready_; });
    }
    ~ParkedThread() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }

    ThreadPriorityHandle& handle() { return handle_; }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool ready_ = false;
    bool released_ = false;
    ThreadPriorityHandle handle_;
    // Declared last because the thread starts during member initialization and uses the members
    // above at once.
    std::thread thread_;
};

TEST(ThreadPriorityTest, AnotherThreadLowersAThreadLevelByLevel) {
    ParkedThread parked;
    ThreadPriorityHandle& handle = parked.handle();
    ASSERT_TRUE(handle.valid());
    EXPECT_EQ(kPriorityNormal, handle.Level());
    for (const int level : {kPriorityBelowNormal, kPriorityLowest, kPriorityIdle}) {
        EXPECT_TRUE(handle.Set(level)) << level;
        EXPECT_EQ(level, handle.Level());
    }
    // Raising it again may need a privilege: when refused, the level stays.
    const bool raised = handle.Set(kPriorityNormal);
    // The loop ended at idle, so that is the level a refused raise must leave.
    EXPECT_EQ(raised ? kPriorityNormal : kPriorityIdle, handle.Level());
}

TEST(ThreadPriorityTest, AnEmptyHandleRefusesAndAMovedOneCarriesTheThread) {
    ThreadPriorityHandle empty;
    EXPECT_FALSE(empty.valid());
    EXPECT_FALSE(empty.Set(kPriorityIdle));
    EXPECT_EQ(std::nullopt, empty.Level());

    ParkedThread parked;
    // Declared after parked and so destroyed first, while the thread it refers to is still alive.
    ThreadPriorityHandle moved = std::move(parked.handle());
    EXPECT_FALSE(parked.handle().valid());
    EXPECT_TRUE(moved.Set(kPriorityLowest));
    EXPECT_EQ(kPriorityLowest, moved.Level());
}

}  // namespace
}  // namespace tarnel
