/*
 * Hands a check request to the program's main window in another process by WM_COPYDATA, and turns
 * such a message back into a request and a path on the receiving side.
 */
#include "win32/forwarding.h"

#include "win32/window_messages.h"

namespace tarnel::win32 {

HWND FindMainWindow() { return FindWindowW(kMainWindowClass, nullptr); }

void ForwardCheckRequest(HWND mainWindow, uint32_t code, const std::string& path) {
    // A local buffer is enough: SendMessageW returns only after the receiver has handled the
    // message.
    std::string payload = ForwardPayload(path);
    COPYDATASTRUCT data{};
    data.dwData = code;
    data.cbData = static_cast<DWORD>(payload.size());
    data.lpData = payload.data();
    SendMessageW(mainWindow, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
}

std::optional<ForwardedRequest> ReadForwardedRequest(const COPYDATASTRUCT& data) {
    const std::optional<CheckRequest> request = RequestOfForwardCode(static_cast<uint32_t>(data.dwData));
    // An unknown code gives no request, and the data is then not read.
    if (!request) return std::nullopt;
    return ForwardedRequest{*request, PayloadPath(static_cast<const char*>(data.lpData), data.cbData)};
}

}  // namespace tarnel::win32
