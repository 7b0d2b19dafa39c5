// The end-to-end tests' driver for the creation window and the update window: a small Windows
// program, run under Wine beside update_create_host, that finds their windows and boxes from
// another process, reads their texts and works them as a user would.
//
//   update-answer              waits until the update window shows an answer; prints it, then
//                              the title and the two address panels, one per line
//   update-status              prints the update window's status panel as it is now
//   click-update PANEL_ID      clicks a panel of the update window
//   close-update               closes the update window by its frame (WM_CLOSE)
//   close-host                 closes the host's stand-in main window (WM_CLOSE)
//   wait-gone CLASS            waits until no window of CLASS is left
//   box TEXT [X Y]             waits for a message box whose text holds TEXT, moves it to X, Y
//                              when given, prints its caption and its text
//   press TEXT yes|no|ok       waits for that box, presses the button and waits until it is gone
//   box-offset TEXT            waits for that box; prints how far its centre lies from the
//                              creation window's centre ("DX DY", in pixels)
//   move-creation X Y          moves the creation window's top-left corner to X, Y
//   escape [COUNT]             types Escape into the creation window COUNT times (default 1)
//   char CODE                  types one UTF-16 unit (WM_CHAR) into the creation window
//   close-creation             closes the creation window by its frame (WM_CLOSE)
//   exists CLASS               prints "yes" when a window of CLASS is there, else "no"
//   creation-state             prints the creation window's status line and its two bars
//                              (position/maximum)
//   picker ok|cancel           waits for the file picker and presses the button
//   input CAPTION TEXT         waits for the input box of CAPTION, types TEXT, presses OK
//
// Texts, arguments and output are UTF-8. Every wait ends after TARNEL_DRIVER_TIMEOUT milliseconds
// (default 30000) with exit status 1.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/update_check.h"
#include "platform/wide_text_win32.h"
#include "win32/creation_window.h"
#include "win32/picker_dialog.h"
#include "win32/update_window.h"

namespace {

using namespace tarnel::win32;

[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "driver: %s\n", message.c_str());
    std::exit(1);
}

DWORD Timeout() {
    const char* value = std::getenv("TARNEL_DRIVER_TIMEOUT");
    return value != nullptr ? static_cast<DWORD>(std::atoi(value)) : 30000;
}

// Calls `found` every 50 ms until it gives a window; fails after the time-out.
HWND WaitForWindow(const std::string& what, const std::function<HWND()>& found) {
    const DWORD start = GetTickCount();
    while (true) {
        if (HWND window = found()) return window;
        if (GetTickCount() - start > Timeout()) Fail("no " + what);
        Sleep(50);
    }
}

// The window's text in the engine's UTF-8, as the literals here are and as the output is written.
std::string TextOf(HWND window) {
    wchar_t text[4096] = {};
    GetWindowTextW(window, text, 4096);
    return tarnel::EngineFromWide(text);
}

HWND UpdateWindow() {
    return WaitForWindow("update window", [] { return FindWindowW(kUpdateWindowClass, nullptr); });
}

HWND Panel(HWND window, int id) {
    return WaitForWindow("panel " + std::to_string(id), [&] { return GetDlgItem(window, id); });
}

// The texts of a message box's static controls, joined by line breaks.
std::string BoxText(HWND box) {
    std::string text;
    for (HWND child = FindWindowExA(box, nullptr, "Static", nullptr); child != nullptr;
         child = FindWindowExA(box, child, "Static", nullptr)) {
        const std::string part = TextOf(child);
        if (part.empty()) continue;
        if (!text.empty()) text += "\n";
        text += part;
    }
    return text;
}

HWND FindBox(const std::string& wanted) {
    return WaitForWindow("message box with \"" + wanted + "\"", [&]() -> HWND {
        for (HWND box = FindWindowExA(nullptr, nullptr, "#32770", nullptr); box != nullptr;
             box = FindWindowExA(nullptr, box, "#32770", nullptr)) {
            if (IsWindowVisible(box) && BoxText(box).find(wanted) != std::string::npos) return box;
        }
        return nullptr;
    });
}

void PressButton(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    if (button == nullptr) Fail("no button " + std::to_string(id));
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

void Click(HWND window) {
    PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
}

HWND CreationWindow() {
    return WaitForWindow("creation window", [] { return FindWindowW(kCreationWindowClass, nullptr); });
}

int CommandUpdateAnswer() {
    HWND window = UpdateWindow();
    HWND status = Panel(window, kStatusPanelId);
    WaitForWindow("answer",
                  [&]() -> HWND { return TextOf(status) != tarnel::kUpdateConnecting ? status : nullptr; });
    std::printf("%s\n%s\n%s\n%s\n", TextOf(status).c_str(), TextOf(window).c_str(),
                TextOf(Panel(window, kInfoAddressPanelId)).c_str(),
                TextOf(Panel(window, kSiteAddressPanelId)).c_str());
    return 0;
}

int CommandCreationState() {
    HWND window = CreationWindow();
    std::printf("%s\n", TextOf(GetDlgItem(window, kLabel3Id)).c_str());
    for (const int bar : {kFolderProgressId, kFileProgressId}) {
        HWND progress = GetDlgItem(window, bar);
        const LRESULT position = SendMessageA(progress, PBM_GETPOS, 0, 0);
        const LRESULT maximum = SendMessageA(progress, PBM_GETRANGE, FALSE, 0);
        std::printf("%ld/%ld\n", static_cast<long>(position), static_cast<long>(maximum));
    }
    return 0;
}

int ButtonId(const std::string& name) {
    if (name == "yes") return IDYES;
    if (name == "no") return IDNO;
    if (name == "ok") return IDOK;
    Fail("unknown button " + name);
}

}  // namespace

// The arguments as the wide command line gives them, each in UTF-8 (the form of the texts here).
std::vector<std::string> Arguments() {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> args;
    for (int i = 1; wide != nullptr && i < count; ++i) args.push_back(tarnel::EngineFromWide(wide[i]));
    if (wide != nullptr) LocalFree(wide);
    return args;
}

int main() {
    const std::vector<std::string> args = Arguments();
    if (args.empty()) Fail("no command");
    const std::string& command = args[0];
    if (command == "update-answer") return CommandUpdateAnswer();
    if (command == "update-status") {
        std::printf("%s\n", TextOf(Panel(UpdateWindow(), kStatusPanelId)).c_str());
        return 0;
    }
    if (command == "click-update" && args.size() == 2) {
        Click(Panel(UpdateWindow(), std::atoi(args[1].c_str())));
        return 0;
    }
    if (command == "close-update") {
        PostMessageA(UpdateWindow(), WM_CLOSE, 0, 0);
        return 0;
    }
    if (command == "close-host") {
        PostMessageA(WaitForWindow("host", [] { return FindWindowA("TarnelHostMain", nullptr); }), WM_CLOSE,
                     0, 0);
        return 0;
    }
    if (command == "wait-gone" && args.size() == 2) {
        WaitForWindow("end of " + args[1], [&]() -> HWND {
            return FindWindowA(args[1].c_str(), nullptr) == nullptr ? GetDesktopWindow() : nullptr;
        });
        return 0;
    }
    if (command == "box" && (args.size() == 2 || args.size() == 4)) {
        HWND box = FindBox(args[1]);
        if (args.size() == 4) {
            SetWindowPos(box, nullptr, std::atoi(args[2].c_str()), std::atoi(args[3].c_str()), 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        std::printf("%s\n%s\n", TextOf(box).c_str(), BoxText(box).c_str());
        return 0;
    }
    if (command == "press" && args.size() == 3) {
        HWND box = FindBox(args[1]);
        PressButton(box, ButtonId(args[2]));
        // Gone before the next command looks for a box, so that it cannot find this one again.
        WaitForWindow("end of the box",
                      [&]() -> HWND { return IsWindow(box) ? nullptr : GetDesktopWindow(); });
        return 0;
    }
    if (command == "box-offset" && args.size() == 2) {
        RECT box{}, owner{};
        GetWindowRect(FindBox(args[1]), &box);
        GetWindowRect(CreationWindow(), &owner);
        std::printf("%ld %ld\n", (box.left + box.right - owner.left - owner.right) / 2,
                    (box.top + box.bottom - owner.top - owner.bottom) / 2);
        return 0;
    }
    if (command == "move-creation" && args.size() == 3) {
        SetWindowPos(CreationWindow(), nullptr, std::atoi(args[1].c_str()), std::atoi(args[2].c_str()), 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    if (command == "escape") {
        const int count = args.size() == 2 ? std::atoi(args[1].c_str()) : 1;
        HWND window = CreationWindow();
        for (int i = 0; i < count; ++i) PostMessageA(window, WM_CHAR, 27, 1);
        return 0;
    }
    if (command == "char" && args.size() == 2) {
        PostMessageW(CreationWindow(), WM_CHAR,
                     static_cast<WPARAM>(std::strtoul(args[1].c_str(), nullptr, 0)), 1);
        return 0;
    }
    if (command == "creation-state") return CommandCreationState();
    if (command == "close-creation") {
        PostMessageA(CreationWindow(), WM_CLOSE, 0, 0);
        return 0;
    }
    if (command == "exists" && args.size() == 2) {
        std::printf("%s\n", FindWindowA(args[1].c_str(), nullptr) != nullptr ? "yes" : "no");
        return 0;
    }
    if (command == "picker" && args.size() == 2) {
        HWND picker = WaitForWindow("picker", []() -> HWND {
            HWND window = FindWindowW(kPickerWindowClass, nullptr);
            return window != nullptr && IsWindowVisible(window) ? window : nullptr;
        });
        PressButton(picker, args[1] == "ok" ? kPickerButtonOkId : kPickerButtonCcId);
        return 0;
    }
    if (command == "input" && args.size() == 3) {
        HWND box = WaitForWindow("input box " + args[1], [&] {
            return FindWindowW(nullptr, tarnel::WideFromEngine(args[1]).c_str());
        });
        HWND edit = FindWindowExA(box, nullptr, "Edit", nullptr);
        if (edit == nullptr) Fail("no edit field");
        const std::wstring typed = tarnel::WideFromEngine(args[2]);
        SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.c_str()));
        PressButton(box, IDOK);
        return 0;
    }
    Fail("unknown command " + command);
}
