#include "verify/window_thread_host.h"

#include <optional>
#include <utility>

namespace tarnel {

void WindowThreadHost::AddFileRow(const FileRow& row) {
    switch (rows_) {
        case RowHandOff::Direct:
            target_.AddFileRow(row);
            return;
        case RowHandOff::Queued:
            QueueRow(row);
            return;
    }
}

void WindowThreadHost::QueueRow(const FileRow& row) {
    bool first = false;
    {
        std::unique_lock<std::mutex> lock(queueMutex_);
        roomFreed_.wait(lock, [this] { return queued_.size() < kMaxQueuedRows; });
        first = queued_.empty();
        queued_.push_back(row);
    }
    // While rows are queued one delivery is posted: it posts itself again until none is left.
    if (first) calls_.Post([this] { DeliverPostedBatch(); });
}

bool WindowThreadHost::DeliverQueuedRows(size_t most) {
    for (size_t delivered = 0; delivered < most; ++delivered) {
        std::optional<FileRow> row;
        {
            std::lock_guard<std::mutex> lock(queueMutex_);
            if (queued_.empty()) return false;
            row = std::move(queued_.front());
            queued_.pop_front();
        }
        roomFreed_.notify_one();
        target_.AddFileRow(*row);
    }
    std::lock_guard<std::mutex> lock(queueMutex_);
    return !queued_.empty();
}

void WindowThreadHost::DeliverPostedBatch() {
    if (DeliverQueuedRows(kRowsPerDelivery)) calls_.Post([this] { DeliverPostedBatch(); });
}

void WindowThreadHost::SendAfterRows(const std::function<void()>& call) {
    calls_.Send([&] {
        DeliverQueuedRows(kMaxQueuedRows);
        call();
    });
}

void WindowThreadHost::ToWindowHost(const std::function<void()>& call) {
    if (rows_ == RowHandOff::Direct) {
        call();
        return;
    }
    SendAfterRows(call);
}

void WindowThreadHost::AddSfvRow(const SfvRow& row) {
    ToWindowHost([&] { target_.AddSfvRow(row); });
}

std::string WindowThreadHost::PickEntries(const std::string& lines, PickerItems items) {
    std::string kept;
    SendAfterRows([&] { kept = target_.PickEntries(lines, items); });
    return kept;
}

void WindowThreadHost::SetBusyCursor(bool busy) {
    ToWindowHost([&] { target_.SetBusyCursor(busy); });
}

void WindowThreadHost::SfvStarted() {
    ToWindowHost([&] { target_.SfvStarted(); });
}

void WindowThreadHost::SfvFinished() {
    ToWindowHost([&] { target_.SfvFinished(); });
}

void WindowThreadHost::PlaySound(SoundEvent event) { target_.PlaySound(event); }

void WindowThreadHost::LinesNotEntries(const std::string& listPath, size_t count) {
    ToWindowHost([&] { target_.LinesNotEntries(listPath, count); });
}

void WindowThreadHost::ListNotRead(const std::string& listPath, const std::string& reason) {
    ToWindowHost([&] { target_.ListNotRead(listPath, reason); });
}

void WindowThreadHost::FolderLeftOut(const std::string& folder, const std::string& name,
                                     const std::string& reason) {
    ToWindowHost([&] { target_.FolderLeftOut(folder, name, reason); });
}

}  // namespace tarnel
