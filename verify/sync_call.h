// Hand-offs from a worker thread to the window thread.
//
// The worker never touches the user interface. It hands work for it (the picker, a count row, a
// progress notification; see RowHandOff for which calls in which front end) to the window thread
// with Send, which returns only once the window thread has run it; queued rows and the end of a
// worker go with Post, which returns at once. The Windows program implements this with
// SendMessage and PostMessage of a private message to its main window; the console and the tests
// use SyncCallQueue, drained by a loop of the thread that owns it.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace tarnel {

class WindowThreadCalls {
public:
    virtual ~WindowThreadCalls() = default;
    // Runs `call` on the window thread and returns after it has run; an exception it throws is
    // thrown again here. Called on the window thread itself, it runs `call` at once.
    virtual void Send(const std::function<void()>& call) = 0;
    // Queues `call` to run on the window thread after everything queued before it; returns at
    // once. Callable from any thread.
    virtual void Post(std::function<void()> call) = 0;
};

// The calls queued under one mutex, run by the thread that created the queue (the window
// thread) when it calls RunPending or WaitAndRunPending. `wake`, when given, is called by the
// queuing thread after each call was queued (no lock held), for a window thread that sleeps in
// something else than this queue, such as a poll on a pipe.
class SyncCallQueue final : public WindowThreadCalls {
public:
    explicit SyncCallQueue(std::function<void()> wake = {});
    ~SyncCallQueue() override;
    SyncCallQueue(const SyncCallQueue&) = delete;
    SyncCallQueue& operator=(const SyncCallQueue&) = delete;

    void Send(const std::function<void()>& call) override;
    void Post(std::function<void()> call) override;

    // Window thread: runs the calls queued so far, in order, and returns how many ran. Calls
    // queued meanwhile wait for the next round, so the loop can look at its other sources
    // (keys, timers) between two hand-offs.
    size_t RunPending();
    // Window thread: blocks until at least one call is queued, then runs as RunPending does.
    size_t WaitAndRunPending();

private:
    struct Item;

    bool OnOwnerThread() const { return std::this_thread::get_id() == owner_; }
    void Enqueue(Item* item);

    const std::thread::id owner_;
    const std::function<void()> wake_;
    std::mutex mutex_;
    std::condition_variable queued_;  // the window thread waits here for work
    std::condition_variable done_;    // senders wait here for their call to have run
    std::deque<Item*> items_;
};

}  // namespace tarnel
