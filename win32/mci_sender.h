// The MciSender of the Windows program: mciSendStringW of the command (engine text) with no
// return buffer and the main window as the callback window. Callable from the window thread and
// the check worker.
#pragma once

#include <windows.h>

#include <atomic>
#include <string>

#include "app/sounds.h"

namespace tarnel::win32 {

class WinMciSender final : public MciSender {
public:
    explicit WinMciSender(HWND callbackWindow = nullptr) : callback_(callbackWindow) {}

    // The main window, once it exists (before any sound is opened or played).
    void SetCallbackWindow(HWND window) { callback_.store(window); }

    uint32_t Send(const std::string& command) override;

private:
    std::atomic<HWND> callback_;
};

}  // namespace tarnel::win32
