#include "win32/text_window.h"

#include <vector>

#include "app/text_boxes.h"
#include "platform/wide_text_win32.h"
#include "win32/window_basics.h"
#include "win32/window_object.h"

namespace tarnel::win32 {

namespace {

constexpr wchar_t kLabelClass[] = L"TTextLabel";
constexpr UINT kTextFormat = DT_CENTER | DT_NOPREFIX | DT_EXPANDTABS;

// Per window: the font, and whether the window has been asked to close.
struct TextWindowState {
    HFONT font = nullptr;
    bool done = false;
};

HFONT MakeFont() {
    // Height 12 pixels of character (no scaling: the window keeps 96 pixels per inch). The
    // character set is the system's own: the about text is in the system's code page, and a
    // Western set would have its double-byte characters drawn as Western letters.
    return CreateFontW(-12, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"MS Sherif");
}

// The size the text takes in `font`, as the self-sizing label measures it.
SIZE MeasureText(HFONT font, const std::string& text) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    RECT rect{0, 0, 0, 0};
    const std::wstring wide = WideFromEngine(text);
    DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &rect, kTextFormat | DT_CALCRECT);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

// The label: draws its window text centred, black on the dialog face, in the font it was given.
LRESULT CALLBACK LabelProc(HWND label, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SETFONT:
            SetWindowLongPtrW(label, GWLP_USERDATA, static_cast<LONG_PTR>(wParam));
            if (LOWORD(lParam)) InvalidateRect(label, nullptr, TRUE);
            return 0;
        case WM_GETFONT:
            return GetWindowLongPtrW(label, GWLP_USERDATA);
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(label, &paint);
            const int length = GetWindowTextLengthW(label);
            std::vector<wchar_t> text(static_cast<size_t>(length) + 1, L'\0');
            GetWindowTextW(label, text.data(), length + 1);
            HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(GetWindowLongPtrW(label, GWLP_USERDATA)));
            SetTextColor(dc, RGB(0, 0, 0));
            SetBkMode(dc, TRANSPARENT);
            RECT client;
            GetClientRect(label, &client);
            DrawTextW(dc, text.data(), length, &client, kTextFormat);
            SelectObject(dc, old);
            EndPaint(label, &paint);
            return 0;
        }
        default:
            return DefWindowProcW(label, message, wParam, lParam);
    }
}

LRESULT CALLBACK TextWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = WindowObject<TextWindowState>(window, message, lParam);
    switch (message) {
        case WM_NCCREATE:
            return DefWindowProcW(window, message, wParam, lParam);
        case DM_GETDEFID:
            return MAKELRESULT(IDOK, DC_HASDEFID);
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK && HIWORD(wParam) == BN_CLICKED && state) state->done = true;
            return 0;
        case WM_CLOSE:
            if (state) state->done = true;
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

void RegisterClasses(HINSTANCE instance) {
    WNDCLASSEXW label{};
    label.cbSize = sizeof label;
    label.lpfnWndProc = LabelProc;
    label.hInstance = instance;
    label.hCursor = LoadCursor(nullptr, IDC_ARROW);
    label.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    label.lpszClassName = kLabelClass;
    RegisterClassExW(&label);  // fails harmlessly when already registered

    WNDCLASSEXW window{};
    window.cbSize = sizeof window;
    window.lpfnWndProc = TextWindowProc;
    window.hInstance = instance;
    window.hCursor = LoadCursor(nullptr, IDC_ARROW);
    window.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    window.lpszClassName = kTextWindowClass;
    RegisterClassExW(&window);
}

struct DisableCollect {
    HWND except;
    std::vector<HWND> disabled;
};

BOOL CALLBACK CollectEnabledWindow(HWND window, LPARAM data) {
    auto* collect = reinterpret_cast<DisableCollect*>(data);
    if (window != collect->except && IsWindowVisible(window) && IsWindowEnabled(window)) {
        collect->disabled.push_back(window);
    }
    return TRUE;
}

// Disables the thread's other enabled top-level windows while the modal window shows.
std::vector<HWND> DisableThreadWindows(HWND except) {
    DisableCollect collect{except, {}};
    EnumThreadWindows(GetCurrentThreadId(), CollectEnabledWindow, reinterpret_cast<LPARAM>(&collect));
    // The owner may be hidden (the application's window); it takes no input while we show.
    HWND owner = GetWindow(except, GW_OWNER);
    if (owner && IsWindowEnabled(owner) && !IsWindowVisible(owner)) collect.disabled.push_back(owner);
    for (HWND window : collect.disabled) EnableWindow(window, FALSE);
    return collect.disabled;
}

}  // namespace

void ShowTextWindow(HWND owner, const std::string& text, const std::string& title) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    RegisterClasses(instance);

    TextWindowState state;
    state.font = MakeFont();
    const SIZE label = MeasureText(state.font, text);
    const TextWindowLayout layout = LayOutTextWindow(label.cx, label.cy);
    const int left = (GetSystemMetrics(SM_CXSCREEN) - layout.windowWidth) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - layout.windowHeight) / 2;

    HWND window = CreateWindowEngine(WS_EX_DLGMODALFRAME, kTextWindowClass, title,
                                     WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_DLGFRAME | WS_CLIPCHILDREN, left,
                                     top, layout.windowWidth, layout.windowHeight, owner, nullptr, &state);
    if (!window) {
        DeleteObject(state.font);
        return;
    }
    HWND labelWindow = CreateWindowEngine(
        0, kLabelClass, text, WS_CHILD | WS_VISIBLE, layout.label.left, layout.label.top, layout.label.width,
        layout.label.height, window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTextLabelId)), nullptr);
    HWND button =
        CreateWindowExW(0, L"BUTTON", L"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                        layout.button.left, layout.button.top, layout.button.width, layout.button.height,
                        window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDOK)), instance, nullptr);
    SendMessageW(labelWindow, WM_SETFONT, reinterpret_cast<WPARAM>(state.font), FALSE);
    SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(state.font), FALSE);

    const std::vector<HWND> disabled = DisableThreadWindows(window);
    ShowWindow(window, SW_SHOWNORMAL);
    SetForegroundWindow(window);
    SetFocus(button);

    MSG msg;
    bool quit = false;
    WPARAM quitCode = 0;
    while (!state.done) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {  // WM_QUIT: passed on to the loop outside once the window has gone
            quit = true;
            quitCode = msg.wParam;
            break;
        }
        if (got < 0) break;
        if (IsDialogMessageW(window, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }

    // The others first, so that activation goes back to them and not to another program.
    for (HWND other : disabled) EnableWindow(other, TRUE);
    DestroyWindow(window);
    DeleteObject(state.font);
    if (quit) PostQuitMessage(static_cast<int>(quitCode));
}

}  // namespace tarnel::win32
