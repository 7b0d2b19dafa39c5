#include "win32/centred_box.h"

#include <algorithm>
#include <cwchar>

#include "platform/wide_text_win32.h"

namespace tarnel::win32 {

namespace {

// The box being opened on this thread: the hook that catches its activation, and its owner.
struct PendingBox {
    HHOOK hook = nullptr;
    HWND owner = nullptr;
};
thread_local PendingBox pending;

RECT WorkAreaOf(HWND window) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
    return monitor.rcWork;
}

void CentreOver(HWND box, HWND owner) {
    RECT boxRect{};
    GetWindowRect(box, &boxRect);
    const int width = boxRect.right - boxRect.left;
    const int height = boxRect.bottom - boxRect.top;
    const RECT work = WorkAreaOf(owner != nullptr ? owner : box);
    RECT around = work;
    if (owner != nullptr && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &around);
    int left = around.left + (around.right - around.left - width) / 2;
    int top = around.top + (around.bottom - around.top - height) / 2;
    // Whole on the work area, its top-left corner first when it is larger.
    left = std::max<int>(work.left, std::min<int>(left, work.right - width));
    top = std::max<int>(work.top, std::min<int>(top, work.bottom - height));
    SetWindowPos(box, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool IsDialogWindow(HWND window) {
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    return std::wcscmp(name, L"#32770") == 0;
}

LRESULT CALLBACK CentreOnActivation(int code, WPARAM wParam, LPARAM lParam) {
    const HHOOK hook = pending.hook;
    if (code == HCBT_ACTIVATE && IsDialogWindow(reinterpret_cast<HWND>(wParam))) {
        // The box is made and sized, not yet shown: moved once, then the hook is done.
        CentreOver(reinterpret_cast<HWND>(wParam), pending.owner);
        UnhookWindowsHookEx(hook);
        pending.hook = nullptr;
    }
    return CallNextHookEx(hook, code, wParam, lParam);
}

}  // namespace

int CentredMessageBox(HWND owner, std::string_view text, std::string_view caption, UINT type) {
    const PendingBox outer = pending;  // a box opened while another one is being opened
    pending.owner = owner;
    pending.hook = SetWindowsHookExW(WH_CBT, &CentreOnActivation, nullptr, GetCurrentThreadId());
    const int answer =
        MessageBoxW(owner, WideFromEngine(text).c_str(), WideFromEngine(caption).c_str(), type);
    if (pending.hook != nullptr) UnhookWindowsHookEx(pending.hook);
    pending = outer;
    return answer;
}

}  // namespace tarnel::win32
