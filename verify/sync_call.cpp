#include "verify/sync_call.h"

#include <memory>
#include <utility>

namespace tarnel {

// A queued call. A sent item lives on the sender's stack until `done`; a posted one is owned by
// the queue and deleted after it ran.
struct SyncCallQueue::Item {
    std::function<void()> call;
    bool posted = false;
    bool done = false;
    std::exception_ptr error;
};

SyncCallQueue::SyncCallQueue(std::function<void()> wake)
    : owner_(std::this_thread::get_id()), wake_(std::move(wake)) {}

SyncCallQueue::~SyncCallQueue() {
    for (Item* item : items_) {
        if (item->posted) delete item;
    }
}

void SyncCallQueue::Enqueue(Item* item) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        items_.push_back(item);
    }
    queued_.notify_one();
    if (wake_) wake_();
}

void SyncCallQueue::Send(const std::function<void()>& call) {
    if (OnOwnerThread()) {
        call();
        return;
    }
    Item item;
    item.call = call;
    Enqueue(&item);
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [&item] { return item.done; });
    if (item.error) std::rethrow_exception(item.error);
}

void SyncCallQueue::Post(std::function<void()> call) {
    auto item = std::make_unique<Item>();
    item->call = std::move(call);
    item->posted = true;
    Enqueue(item.release());
}

size_t SyncCallQueue::RunPending() {
    std::deque<Item*> batch;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        batch.swap(items_);
    }
    // A failing posted call is reported to the caller once the whole batch has run, so no sender
    // is left waiting; a failing sent call is reported to its sender.
    std::exception_ptr postedError;
    for (Item* item : batch) {
        std::exception_ptr error;
        try {
            item->call();
        } catch (...) {
            error = std::current_exception();
        }
        if (item->posted) {
            delete item;
            if (error && !postedError) postedError = error;
            continue;
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            item->error = std::move(error);  // the sender holds the only reference
            item->done = true;
        }
        done_.notify_all();
    }
    if (postedError) std::rethrow_exception(postedError);
    return batch.size();
}

size_t SyncCallQueue::WaitAndRunPending() {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        queued_.wait(lock, [this] { return !items_.empty(); });
    }
    return RunPending();
}

}  // namespace tarnel
