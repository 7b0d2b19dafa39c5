// The program's entry: decides what this start is for and runs it. A creation start runs the
// creation window; a second start hands its check request to the running main window and ends;
// otherwise this start becomes the main window. The decision and the making of the main window
// pass the start gate, so that starts at the same moment make one main window between them.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <string>
#include <vector>

#include "app/start_role.h"
#include "win32/creation_window.h"
#include "win32/forwarding.h"
#include "win32/main_window.h"
#include "win32/start_gate.h"
#include "win32/window_basics.h"

namespace {

int RunMessageLoop(tarnel::win32::MainWindow& window) {
    MSG msg;
    while (true) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) return static_cast<int>(msg.wParam);
        if (got < 0) return 1;
        if (window.PreTranslateMessage(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

int RunMainInstance(std::vector<std::string> args, int showCommand, tarnel::win32::StartGate& gate) {
    tarnel::win32::MainWindow window(std::move(args));
    const bool created = window.Create(showCommand);
    // The window takes forwarded requests from here on (a later start's SendMessage waits until
    // the loop below runs).
    gate.Open();
    if (!created) return 1;
    return RunMessageLoop(window);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int showCommand) {
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                  ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);

    std::vector<std::string> args = tarnel::win32::CommandLineArguments(GetCommandLineW());
    tarnel::win32::StartGate gate;
    const HWND running = tarnel::win32::FindMainWindow();
    const tarnel::StartDecision decision = tarnel::DecideStartRole(args, running != nullptr);
    if (decision.role != tarnel::StartRole::MainInstance) gate.Open();
    switch (decision.role) {
        case tarnel::StartRole::Creation:
            // Also while a main window runs: the creation window is all this start shows, and
            // nothing is handed to the running window.
            return tarnel::win32::RunCreationStart(std::move(args), showCommand);
        case tarnel::StartRole::Forward:
            tarnel::win32::ForwardCheckRequest(running, decision.code, decision.path);
            return 0;
        case tarnel::StartRole::EndSilently:
            return 0;
        case tarnel::StartRole::MainInstance:
            break;
    }
    return RunMainInstance(std::move(args), showCommand, gate);
}
