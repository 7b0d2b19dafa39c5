#include "verify/check_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace tarnel {
namespace {

using Jobs = std::vector<CheckJob>;
constexpr EntryChoice kAll = EntryChoice::All;

TEST(CheckQueueTest, WindowAppendSkipsAJobOfTheSameChoiceAndPathIgnoringCase) {
    struct Case {
        CheckJob job;
        bool appended;
    };
    const Case cases[] = {
        {{kAll, "C:\\set\\a.sfv"}, false},                // the running head itself
        {{kAll, "c:\\SET\\A.SFV"}, false},                // letter case does not count
        {{EntryChoice::Picked, "C:\\set\\a.sfv"}, true},  // another choice is another job
        {{kAll, "C:\\set\\a.sfv "}, true},                // the whole path counts
        {{kAll, "C:\\set\\a.sf"}, true},                  // no prefix match
        {{kAll, "C:\\set\\b.sfv"}, false},                // waiting behind the head
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.job.sfvPath);
        CheckQueue queue;
        queue.Append({kAll, "C:\\set\\a.sfv"});
        queue.Append({kAll, "C:\\set\\b.sfv"});
        EXPECT_EQ(c.appended, queue.AppendUnlessWaiting(c.job));
        EXPECT_EQ(c.appended ? 3u : 2u, queue.Size());
    }
}

TEST(CheckQueueTest, PlainAppendQueuesDuplicatesAndHeadStaysUntilRemoved) {
    CheckQueue queue;
    EXPECT_TRUE(queue.Empty());
    EXPECT_EQ(std::nullopt, queue.Head());
    const CheckJob job{kAll, "C:\\a.sfv"};
    queue.Append(job);
    queue.Append(job);
    EXPECT_EQ(job, queue.Head());
    EXPECT_EQ((Jobs{job, job}), queue.Jobs());
    queue.RemoveHead();
    EXPECT_EQ(1u, queue.Size());
    queue.Clear();
    EXPECT_TRUE(queue.Empty());
    queue.RemoveHead();  // on an empty queue: nothing happens
    EXPECT_TRUE(queue.Empty());
}

// A window thread appends while a worker takes jobs; every job is taken once, in order.
TEST(CheckQueueTest, AppendsAndTakesOnTwoThreadsLoseNothing) {
    constexpr int kJobs = 2000;
    CheckQueue queue;
    std::vector<std::string> taken;
    std::thread window([&queue] {
        for (int i = 0; i < kJobs; ++i)
            EXPECT_TRUE(queue.AppendUnlessWaiting({kAll, "C:\\" + std::to_string(i)}));
    });
    while (static_cast<int>(taken.size()) < kJobs) {
        if (const std::optional<CheckJob> head = queue.Head()) {
            taken.push_back(head->sfvPath);
            queue.RemoveHead();
        } else {
            std::this_thread::yield();
        }
    }
    window.join();
    ASSERT_EQ(kJobs, static_cast<int>(taken.size()));
    for (int i = 0; i < kJobs; ++i) EXPECT_EQ("C:\\" + std::to_string(i), taken[i]);
    EXPECT_TRUE(queue.Empty());
}

}  // namespace
}  // namespace tarnel
