// The check worker's CheckHost: hands every call to the window thread's own host through a
// synchronous call and waits for it, so the window's host runs only on the window thread.
// Sounds are the exception: they play on the worker itself (the done sound is played to its
// end, and the window must stay usable meanwhile), so the target's PlaySound must be callable
// from the worker.
#pragma once

#include "verify/check_host.h"
#include "verify/sync_call.h"

namespace tarnel {

class WindowThreadHost final : public CheckHost {
public:
    // With `directRows`, rows go to the window's host from the worker itself, for a host whose
    // row calls are thread-safe and quick (the console's): a row then costs no thread switch.
    WindowThreadHost(CheckHost& windowHost, WindowThreadCalls& calls, bool directRows = false)
        : target_(windowHost), calls_(calls), directRows_(directRows) {}

    void AddFileRow(const FileRow& row) override;
    void AddSfvRow(const SfvRow& row) override;
    std::string PickEntries(const std::string& lines, bool hideChecksum) override;
    void SetBusyCursor(bool busy) override;
    void SfvStarted() override;
    void SfvFinished() override;
    void PlaySound(SoundEvent event) override;

private:
    CheckHost& target_;
    WindowThreadCalls& calls_;
    const bool directRows_;
};

}  // namespace tarnel
