#include "verify/window_thread_host.h"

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
    bool full = false;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        first = queued_.empty();
        queued_.push_back(row);
        full = queued_.size() >= kMaxQueuedRows;
    }
    if (full) {
        calls_.Send([this] { DeliverQueuedRows(); });
    } else if (first) {
        // One delivery for all the rows queued until the window thread comes to it.
        calls_.Post([this] { DeliverQueuedRows(); });
    }
}

void WindowThreadHost::DeliverQueuedRows() {
    std::vector<FileRow> rows;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        rows.swap(queued_);
    }
    for (const FileRow& row : rows) target_.AddFileRow(row);
}

void WindowThreadHost::SendAfterRows(const std::function<void()>& call) {
    calls_.Send([&] {
        DeliverQueuedRows();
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
