// The application's own window: the owner of the main window and the one that carries the
// button on the task bar, so the task bar shows the application title ("Tarnel", or the
// percentage of a check) while the main window's caption shows the progress. It has no size and
// is never seen; minimizing the main window minimizes it, restoring it brings the main window
// back.
#pragma once

#include <windows.h>

#include <string>

namespace tarnel::win32 {

class ApplicationWindow {
public:
    ApplicationWindow() = default;
    ~ApplicationWindow();
    ApplicationWindow(const ApplicationWindow&) = delete;
    ApplicationWindow& operator=(const ApplicationWindow&) = delete;

    bool Create(const std::string& title);
    HWND Handle() const { return window_; }
    // The window shown, hidden and activated with it.
    void SetMainWindow(HWND mainWindow) { main_ = mainWindow; }

    void SetTitle(const std::string& title);
    // The main window goes away and the task bar button shows it minimized.
    void Minimize();

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND window_ = nullptr;
    HWND main_ = nullptr;
};

}  // namespace tarnel::win32
