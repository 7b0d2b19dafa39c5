// The check worker's CheckHost: hands every call to the window thread's own host and waits for
// it, so the window's host runs only on the window thread; or, for a host whose calls are
// thread-safe (RowHandOff::Direct), makes every call but the picker on the worker itself.
// Sounds are the exception: they play on the worker itself (the done sound is played to its
// end, and the window must stay usable meanwhile), so the target's PlaySound must be callable
// from the worker.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>

#include "verify/check_host.h"
#include "verify/sync_call.h"

namespace tarnel {

// How file rows travel from the worker to the window's host.
enum class RowHandOff {
    // Rows and every other call but the picker go to the window's host from the worker itself,
    // for a host whose calls are thread-safe and quick (the console's, under its lock): a list
    // then costs no thread switch. The picker, which reads the terminal on the window thread,
    // is still sent there.
    Direct,
    // Rows are queued, in order, and the window thread takes them in small batches whenever it
    // comes to them; the worker goes on meanwhile. Every other call (the count row, the picker,
    // the cursor, the progress notifications) first puts the queued rows in, so the window sees
    // everything in the order the worker made it. A thread switch per row costs more than the
    // row (under Wine far more, on a loaded machine some milliseconds), so the Windows program
    // queues them.
    Queued,
};

class WindowThreadHost final : public CheckHost {
public:
    WindowThreadHost(CheckHost& windowHost, WindowThreadCalls& calls, RowHandOff rows)
        : target_(windowHost), calls_(calls), rows_(rows) {}

    void AddFileRow(const FileRow& row) override;
    void AddSfvRow(const SfvRow& row) override;
    std::string PickEntries(const std::string& lines, PickerItems items) override;
    void SetBusyCursor(bool busy) override;
    void SfvStarted() override;
    void SfvFinished() override;
    void PlaySound(SoundEvent event) override;
    void LinesNotEntries(const std::string& listPath, size_t count) override;
    void ListNotRead(const std::string& listPath, const std::string& reason) override;
    void FolderLeftOut(const std::string& folder, const std::string& name, const std::string& reason) override;

private:
    // The worker waits when this many rows are queued and the window thread has not come to
    // them, so that a busy window thread cannot make the queue grow without end.
    static constexpr size_t kMaxQueuedRows = 1024;
    // Rows one posted delivery puts in before it hands the window thread back to its messages
    // (a close, a click, a key) and posts itself again. A row costs about a millisecond under
    // Wine, so a delivery of the whole queue would hold a close for a second or more.
    static constexpr size_t kRowsPerDelivery = 32;

    void QueueRow(const FileRow& row);
    // Window thread: up to `most` of the queued rows to the window's host, in order; true when
    // rows are left.
    bool DeliverQueuedRows(size_t most);
    // Window thread, posted: a batch of rows, and another delivery posted while rows are left.
    void DeliverPostedBatch();
    // Runs `call` on the window thread after the rows queued before it.
    void SendAfterRows(const std::function<void()>& call);
    // A call of the window's host: on the worker with RowHandOff::Direct, else sent.
    void ToWindowHost(const std::function<void()>& call);

    CheckHost& target_;
    WindowThreadCalls& calls_;
    const RowHandOff rows_;
    std::mutex queueMutex_;
    std::condition_variable roomFreed_;  // the worker's wait while kMaxQueuedRows are queued
    std::deque<FileRow> queued_;
};

}  // namespace tarnel
