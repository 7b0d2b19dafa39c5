// The worker's host in its queued mode (rows do not wait for the window thread, and everything
// reaches the window's host in the order the worker made it) and in its direct mode (the
// worker makes every call itself but the picker's).
#include "verify/window_thread_host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "recording_host.h"

namespace tarnel {
namespace {

FileRow Row(int i) { return FileRow{"file" + std::to_string(i), "C:\\set\\", " - 好 -", "1", 65280}; }

TEST(QueuedRowsTest, RowsDoNotWaitAndComeInOrderBeforeTheCountRow) {
    SyncCallQueue calls;
    test::RecordingHost window;
    WindowThreadHost host(window, calls, RowHandOff::Queued);
    std::atomic<int> rowsHandedOver{0};
    std::atomic<bool> finished{false};
    bool done = false;  // window thread only
    std::thread worker([&] {
        host.SfvStarted();
        for (int i = 0; i < 200; ++i) {
            host.AddFileRow(Row(i));
            ++rowsHandedOver;
        }
        host.AddSfvRow({"C:\\set\\set.sfv", "200", "200", "0", "0"});
        host.SfvFinished();
        finished = true;
        calls.Post([&] { done = true; });
    });
    // The window thread runs the notification the worker waits for, then stays away: the rows
    // are handed over all the same, while none of them is in the window yet.
    while (window.calls.empty()) calls.WaitAndRunPending();
    while (rowsHandedOver < 200) std::this_thread::yield();
    EXPECT_TRUE(window.fileRows.empty());
    EXPECT_FALSE(finished);  // the count row waits for the window thread
    while (!done) calls.WaitAndRunPending();
    worker.join();

    ASSERT_EQ(200u, window.fileRows.size());
    for (int i = 0; i < 200; ++i) EXPECT_EQ(Row(i), window.fileRows[static_cast<size_t>(i)]) << i;
    ASSERT_EQ(203u, window.calls.size());
    EXPECT_EQ("started", window.calls.front());
    EXPECT_EQ("sfv", window.calls[201]);
    EXPECT_EQ("finished", window.calls[202]);
}

TEST(QueuedRowsTest, AFullQueueMakesTheWorkerWait) {
    SyncCallQueue calls;
    test::RecordingHost window;
    WindowThreadHost host(window, calls, RowHandOff::Queued);
    std::atomic<int> rowsHandedOver{0};
    std::thread worker([&] {
        for (int i = 0; i < 5000; ++i) {
            host.AddFileRow(Row(i));
            ++rowsHandedOver;
        }
    });
    // With the window thread away the worker stops at the queue's bound.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_LT(rowsHandedOver.load(), 5000);
    while (rowsHandedOver < 5000) calls.RunPending();
    worker.join();
    while (calls.RunPending() > 0) {
    }  // the rows still queued, a batch at a time
    ASSERT_EQ(5000u, window.fileRows.size());
    EXPECT_EQ(Row(4999), window.fileRows.back());
}

TEST(QueuedRowsTest, ADeliveryPutsInABatchAndLetsTheWindowThreadTakeWhatCameAfterIt) {
    SyncCallQueue calls;
    test::RecordingHost window;
    WindowThreadHost host(window, calls, RowHandOff::Queued);
    // What the window thread is asked for behind the rows (a close, a click) stands in here as a
    // call posted once the rows are queued.
    std::optional<size_t> rowsInWhenCalled;  // window thread only
    std::thread worker([&] {
        for (int i = 0; i < 500; ++i) host.AddFileRow(Row(i));
        calls.Post([&] { rowsInWhenCalled = window.fileRows.size(); });
    });
    worker.join();
    while (calls.RunPending() > 0) {
    }

    ASSERT_TRUE(rowsInWhenCalled.has_value());
    EXPECT_LT(*rowsInWhenCalled, 100u);  // not held until all 500 rows were in
    ASSERT_EQ(500u, window.fileRows.size());
    for (int i = 0; i < 500; ++i) EXPECT_EQ(Row(i), window.fileRows[static_cast<size_t>(i)]) << i;
}

// The window's host of a direct hand-off: every call is recorded with the thread that made it.
class ThreadRecordingHost : public test::RecordingHost {
public:
    void AddFileRow(const FileRow& row) override { Note(), RecordingHost::AddFileRow(row); }
    void AddSfvRow(const SfvRow& row) override { Note(), RecordingHost::AddSfvRow(row); }
    std::string PickEntries(const std::string& lines, PickerItems items) override {
        Note();
        return RecordingHost::PickEntries(lines, items);
    }
    void SetBusyCursor(bool busy) override { Note(), RecordingHost::SetBusyCursor(busy); }
    void SfvStarted() override { Note(), RecordingHost::SfvStarted(); }
    void SfvFinished() override { Note(), RecordingHost::SfvFinished(); }
    void LinesNotEntries(const std::string& listPath, size_t count) override {
        Note(), RecordingHost::LinesNotEntries(listPath, count);
    }

    std::vector<std::thread::id> threads;

private:
    void Note() { threads.push_back(std::this_thread::get_id()); }
};

TEST(DirectHandOffTest, TheWorkerMakesEveryCallItselfButThePickersWhichRunsOnTheWindowThread) {
    SyncCallQueue calls;
    ThreadRecordingHost window;
    WindowThreadHost host(window, calls, RowHandOff::Direct);
    std::thread::id workerId;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        workerId = std::this_thread::get_id();
        host.PickEntries("a.bin 00000000\r\n", PickerItems{});
        host.SetBusyCursor(true);
        host.SfvStarted();
        host.LinesNotEntries("C:\\set\\set.sfv", 1);
        host.AddFileRow(Row(0));
        host.AddSfvRow({"C:\\set\\set.sfv", "1", "1", "0", "0"});
        host.SetBusyCursor(false);
        host.SfvFinished();
        done = true;
        calls.Post([] {});
    });
    while (!done) calls.WaitAndRunPending();
    worker.join();

    EXPECT_EQ((std::vector<std::string>{"pick", "busy", "started", "not entries", "file", "sfv", "idle",
                                        "finished"}),
              window.calls);
    ASSERT_EQ(8u, window.threads.size());
    EXPECT_EQ(std::this_thread::get_id(), window.threads[0]) << "the picker";
    for (size_t i = 1; i < window.threads.size(); ++i) EXPECT_EQ(workerId, window.threads[i]) << i;
}

}  // namespace
}  // namespace tarnel
