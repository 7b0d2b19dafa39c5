// The end-to-end tests' host of the creation window and the update check: a small Windows
// program that calls their entry points as the program's entry and main window do.
//
//   update_create_host addresses
//       prints the stored update address, the home-site address and the main window's caption
//   update_create_host create SETTINGS OPTION FOLDER
//       a creation start with the settings file SETTINGS; exits with the window's exit code
//   update_create_host update INFO SITE ANSWER_MS SHOW_MS OPENED
//       an update check of INFO (home site SITE) with the given waits, from a stand-in main
//       window whose caption is the program's idle caption; addresses that a click opens are
//       appended to the file OPENED instead of starting a browser
//   update_create_host stored
//       the menu item's own check (the stored addresses, waits of 15 and 20 seconds)
//
// In the two update modes the stand-in main window (class "TarnelHostMain") closes as the main
// window does when it gets WM_CLOSE: it asks the check to stop and waits, processing messages,
// until the check has ended. A second start while the first runs must be refused (exit 3).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/stored_texts.h"
#include "win32/creation_window.h"
#include "win32/update_window.h"

namespace {

using tarnel::win32::UpdateCheck;
using tarnel::win32::UpdateCheckOptions;

constexpr const char* kHostMainClass = "TarnelHostMain";

bool g_closeRequested = false;

LRESULT CALLBACK HostMainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        g_closeRequested = true;
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND CreateStandInMainWindow() {
    WNDCLASSA window{};
    window.lpfnWndProc = HostMainProc;
    window.hInstance = GetModuleHandleA(nullptr);
    window.lpszClassName = kHostMainClass;
    RegisterClassA(&window);
    return CreateWindowExA(0, kHostMainClass, tarnel::MainTitleText().c_str(), WS_OVERLAPPEDWINDOW, 0, 0, 300,
                           200, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
}

void AppendLine(const std::string& path, const std::string& line) {
    if (FILE* file = std::fopen(path.c_str(), "ab")) {
        std::fprintf(file, "%s\n", line.c_str());
        std::fclose(file);
    }
}

// Runs the check that `start` begins, as the main window would host it; the exit code.
template <typename StartCheck>
int HostUpdateCheck(StartCheck start) {
    HWND mainWindow = CreateStandInMainWindow();
    if (mainWindow == nullptr) return 1;
    UpdateCheck check;
    start(check, mainWindow);
    if (!check.Running()) {
        std::fprintf(stderr, "host: the check did not start\n");
        return 1;
    }
    // One check at a time: a second click while it runs does nothing.
    UpdateCheckOptions second;
    second.infoAddress = "http://127.0.0.1:1/second";
    if (check.Start(second)) return 3;
    bool stopAsked = false;
    while (check.Running()) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (g_closeRequested && !stopAsked) {
            check.RequestStop();
            stopAsked = true;
        }
    }
    std::printf("ended%s\n", stopAsked ? " after the stop request" : "");
    DestroyWindow(mainWindow);
    return 0;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: update_create_host addresses | create SETTINGS OPTION FOLDER | "
                 "update INFO SITE ANSWER_MS SHOW_MS OPENED | stored\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string mode = argv[1];
    if (mode == "addresses" && argc == 2) {
        std::printf("%s\n%s\n%s\n", tarnel::UpdateInfoAddress().c_str(), tarnel::HomeSiteAddress().c_str(),
                    tarnel::MainTitleText().c_str());
        return 0;
    }
    if (mode == "create" && argc == 5) {
        tarnel::win32::CreationWindowArgs args;
        args.settingsPath = argv[2];
        args.arguments = {argv[3], argv[4]};
        return tarnel::win32::RunCreationWindow(args);
    }
    if (mode == "update" && argc == 7) {
        UpdateCheckOptions options;
        options.infoAddress = argv[2];
        options.siteAddress = argv[3];
        options.waits.answer = std::chrono::milliseconds(std::atoi(argv[4]));
        options.waits.show = std::chrono::milliseconds(std::atoi(argv[5]));
        const std::string opened = argv[6];
        options.openAddress = [opened](const std::string& address) { AppendLine(opened, address); };
        return HostUpdateCheck([&](UpdateCheck& check, HWND mainWindow) {
            options.caption = [mainWindow] { return tarnel::win32::WindowCaption(mainWindow); };
            check.Start(options);
        });
    }
    if (mode == "stored" && argc == 2) {
        return HostUpdateCheck(
            [](UpdateCheck& check, HWND mainWindow) { check.Checkforupdate1Click(mainWindow); });
    }
    return Usage();
}
