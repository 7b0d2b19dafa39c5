#include "verify/window_thread_host.h"

namespace tarnel {

void WindowThreadHost::AddFileRow(const FileRow& row) {
    if (directRows_) {
        target_.AddFileRow(row);
        return;
    }
    calls_.Send([&] { target_.AddFileRow(row); });
}

void WindowThreadHost::AddSfvRow(const SfvRow& row) {
    if (directRows_) {
        target_.AddSfvRow(row);
        return;
    }
    calls_.Send([&] { target_.AddSfvRow(row); });
}

std::string WindowThreadHost::PickEntries(const std::string& lines, bool hideChecksum) {
    std::string kept;
    calls_.Send([&] { kept = target_.PickEntries(lines, hideChecksum); });
    return kept;
}

void WindowThreadHost::SetBusyCursor(bool busy) {
    calls_.Send([&] { target_.SetBusyCursor(busy); });
}

void WindowThreadHost::SfvStarted() {
    calls_.Send([&] { target_.SfvStarted(); });
}

void WindowThreadHost::SfvFinished() {
    calls_.Send([&] { target_.SfvFinished(); });
}

void WindowThreadHost::PlaySound(SoundEvent event) { target_.PlaySound(event); }

}  // namespace tarnel
