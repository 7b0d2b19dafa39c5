// The single instance: a second start finds the running main window by its class name and
// hands it a check request as WM_COPYDATA; the main window reads the request back.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "app/start_role.h"

namespace tarnel::win32 {

// The running main window, or nullptr.
HWND FindMainWindow();

// Sends the request (code 64 to 67 and the path with its zero byte) and returns once the main
// window has handled it.
void ForwardCheckRequest(HWND mainWindow, uint32_t code, const std::string& path);

struct ForwardedRequest {
    CheckRequest request;
    std::string path;
};

// The request a WM_COPYDATA carries; nullopt for a code outside 64 to 67.
std::optional<ForwardedRequest> ReadForwardedRequest(const COPYDATASTRUCT& data);

}  // namespace tarnel::win32
