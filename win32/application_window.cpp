/*
 * Keeps an empty, captioned window that stands for the program and passes what happens to it on to
 * the main window. Create registers the class, makes the window and ties it to the object through
 * its user data, from which Proc finds main_. Until SetMainWindow is called, Proc has nothing to
 * pass on and leaves sizing and activation to the system.
 */
#include "win32/application_window.h"

#include "win32/window_basics.h"

namespace tarnel::win32 {

namespace {
constexpr const wchar_t* kApplicationClass = L"TarnelApplication";
}

ApplicationWindow::~ApplicationWindow() {
    if (window_ != nullptr && IsWindow(window_)) DestroyWindow(window_);
}

bool ApplicationWindow::Create(const std::string& title) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &ApplicationWindow::Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hIcon = LoadIcon(GetModuleHandleW(nullptr), MAKEINTRESOURCE(1));
    // Without an icon resource numbered 1 the system's stock icon is used.
    if (wc.hIcon == nullptr) wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
    wc.lpszClassName = kApplicationClass;
    RegisterClassW(&wc);
    const int left = GetSystemMetrics(SM_CXSCREEN) / 2;
    const int top = GetSystemMetrics(SM_CYSCREEN) / 2;
    window_ = CreateWindowEngine(0, kApplicationClass, title,
                                 WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX, left,
                                 top, 0, 0, nullptr, nullptr, nullptr);
    if (window_ == nullptr) return false;
    // Set only after creation, so Proc must cope with a null object for the messages sent while
    // the window is being made.
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ShowWindow(window_, SW_SHOWNOACTIVATE);
    return true;
}

void ApplicationWindow::SetTitle(const std::string& title) {
    if (window_ != nullptr) SetWindowTextEngine(window_, title);
}

void ApplicationWindow::Minimize() {
    // The main window is hidden first; Proc's WM_SIZE case relies on finding it hidden when this
    // window is restored.
    if (main_ != nullptr) ShowWindow(main_, SW_HIDE);
    ShowWindow(window_, SW_MINIMIZE);
}

LRESULT CALLBACK ApplicationWindow::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<ApplicationWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    const HWND main = self != nullptr ? self->main_ : nullptr;
    switch (message) {
        case WM_SIZE:
            // Restored from the task bar: the main window comes back.
            if (wParam == SIZE_RESTORED && main != nullptr && !IsWindowVisible(main)) {
                ShowWindow(main, SW_SHOW);
                SetForegroundWindow(main);
            }
            break;
        case WM_ACTIVATE:
            // A disabled main window, as while a modal box is open, is not activated.
            if (LOWORD(wParam) != WA_INACTIVE && main != nullptr && IsWindowVisible(main) &&
                IsWindowEnabled(main)) {
                SetActiveWindow(main);
                return 0;
            }
            break;
        case WM_CLOSE:
            // Only passed on: the main window decides about closing, and this one stays until the
            // destructor.
            if (main != nullptr) PostMessageW(main, WM_CLOSE, 0, 0);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace tarnel::win32
