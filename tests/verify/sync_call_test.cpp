/*
 * Tests a queue that lets other threads run calls on the thread owning it, here the test's own
 * thread. Tests that use Send from a worker keep the owner's loop running until a final posted
 * call sets a flag. Tests that only post can join the poster first and then run the whole round at
 * once.
 */
#include "verify/sync_call.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tarnel {
namespace {

// Runs the window thread's loop until `done` is set (by a call run in the loop).
void RunUntil(SyncCallQueue& calls, const bool& done) {
    while (!done) calls.WaitAndRunPending();
}

TEST(SyncCallQueueTest, SendRunsOnTheOwnerThreadAndReturnsAfterTheCallRan) {
    SyncCallQueue calls;
    const std::thread::id window = std::this_thread::get_id();
    std::vector<std::string> log;  // written on the window thread only
    // A plain bool is enough, since the call that sets it and the loop that reads it both run on
    // the window thread.
    bool done = false;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i) {
            calls.Send([&, i] {
                EXPECT_EQ(window, std::this_thread::get_id());
                log.push_back("send " + std::to_string(i));
            });
            // The call has run: the sender may read what it wrote.
            calls.Send([&, i] { EXPECT_EQ("send " + std::to_string(i), log.back()); });
        }
        calls.Post([&] {
            log.push_back("posted");
            done = true;
        });
    });
    // The loop has to come before the join: the worker waits in Send until this thread runs its
    // call, so joining first would deadlock.
    RunUntil(calls, done);
    worker.join();
    EXPECT_EQ((std::vector<std::string>{"send 0", "send 1", "send 2", "posted"}), log);
}

TEST(SyncCallQueueTest, SendOnTheOwnerThreadRunsAtOnce) {
    SyncCallQueue calls;
    int ran = 0;
    calls.Send([&ran] { ++ran; });
    EXPECT_EQ(1, ran);
    EXPECT_EQ(0u, calls.RunPending());
}

TEST(SyncCallQueueTest, PostedCallsRunInOrderOnlyWhenTheLoopRunsThem) {
    std::atomic<int> wakes{0};
    SyncCallQueue calls([&wakes] { ++wakes; });
    std::vector<int> order;
    std::thread poster([&] {
        // The index is captured by value because the calls run after this loop, and its variable,
        // are gone.
        for (int i = 0; i < 5; ++i) calls.Post([&order, i] { order.push_back(i); });
    });
    poster.join();
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(5, wakes.load());
    EXPECT_EQ(5u, calls.RunPending());
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4}), order);
}

TEST(SyncCallQueueTest, AnExceptionOfASentCallReachesTheSender) {
    SyncCallQueue calls;
    bool done = false;
    std::string caught;
    std::thread worker([&] {
        try {
            calls.Send([] { throw std::runtime_error("row failed"); });
        } catch (const std::runtime_error& error) {
            caught = error.what();
        }
        // Posted after the failure as well, since without it the loop below would wait for ever.
        calls.Post([&done] { done = true; });
    });
    RunUntil(calls, done);
    worker.join();
    EXPECT_EQ("row failed", caught);
}

TEST(SyncCallQueueTest, AFailingPostedCallDoesNotStrandTheRestOfItsRound) {
    SyncCallQueue calls;
    int ran = 0;
    std::thread poster([&] {
        calls.Post([] { throw std::runtime_error("end handler failed"); });
        calls.Post([&ran] { ++ran; });
    });
    poster.join();
    // The exception comes out only after the round is finished: the second call has already raised
    // ran to 1.
    EXPECT_THROW(calls.RunPending(), std::runtime_error);
    EXPECT_EQ(1, ran);
}

}  // namespace
}  // namespace tarnel
