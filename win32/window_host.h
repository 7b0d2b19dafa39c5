// The check worker's way onto the window thread, and the window's side of the check host.
//
// WindowCalls carries the worker's hand-offs (the count row, the picker, the cursor, the progress
// notifications) to the main window as a SendMessage of kMsgSyncCall: the window procedure runs
// it, and the worker waits until it has. Queued rows and the end of a run are posted
// (kMsgPostedCall). The
// worker never touches a window itself; MainWindowHost's calls run on the window thread only.
#pragma once

#include <windows.h>

#include <exception>
#include <functional>
#include <mutex>
#include <set>
#include <string>

#include "verify/check_host.h"
#include "verify/sync_call.h"

namespace tarnel::win32 {

class WindowCalls final : public WindowThreadCalls {
public:
    // The window that runs the calls: set once it exists, before any worker starts. A call
    // sent before, or after the window is gone, is dropped: it never runs on the worker.
    void Attach(HWND window) { window_ = window; }

    void Send(const std::function<void()>& call) override;
    void Post(std::function<void()> call) override;

    // The window procedure's part: runs a sent call (kMsgSyncCall) or a posted one
    // (kMsgPostedCall, freed here). No exception leaves these. A message whose lParam is not
    // a call made here (another program can send any message number) is ignored.
    void RunSent(LPARAM lParam);
    void RunPosted(LPARAM lParam);

private:
    bool TakeLive(const void* call, bool remove);

    HWND window_ = nullptr;
    std::mutex mutex_;
    std::set<const void*> live_;  // calls sent or posted and not yet run
};

// What the window does for each call of the check host; runs on the window thread, except
// PlaySound, which runs on the worker (the end-of-run sound waits there until it has played).
class MainWindowHost final : public CheckHost {
public:
    struct Handlers {
        std::function<void(const FileRow&)> addFileRow;
        std::function<void(const SfvRow&)> addSfvRow;
        std::function<std::string(const std::string& lines, PickerItems items)> pickEntries;
        std::function<void(bool busy)> setBusyCursor;
        std::function<void()> sfvStarted;
        std::function<void()> sfvFinished;
        // Called on the check worker itself; sends MCI strings only, never touches a window.
        std::function<void(SoundEvent)> playSound;
    };

    explicit MainWindowHost(Handlers handlers) : handlers_(std::move(handlers)) {}

    void AddFileRow(const FileRow& row) override { handlers_.addFileRow(row); }
    void AddSfvRow(const SfvRow& row) override { handlers_.addSfvRow(row); }
    std::string PickEntries(const std::string& lines, PickerItems items) override {
        return handlers_.pickEntries(lines, items);
    }
    void SetBusyCursor(bool busy) override { handlers_.setBusyCursor(busy); }
    void SfvStarted() override { handlers_.sfvStarted(); }
    void SfvFinished() override { handlers_.sfvFinished(); }
    // Called on the worker itself.
    void PlaySound(SoundEvent event) override {
        if (handlers_.playSound) handlers_.playSound(event);
    }

private:
    Handlers handlers_;
};

}  // namespace tarnel::win32
