/*
 * Runs a modal text prompt from a plain window class, child controls placed by hand and a message
 * loop of its own. RunInputBox keeps an InputBoxState on its stack and ties it to the box through
 * GWLP_USERDATA. The window procedure records the outcome there and leaves the box standing; the
 * loop sees `done`, and RunInputBox then tears the box down. The layout grows from the measured
 * size of the message, so measuring comes before the window is made.
 */
#include "win32/input_box.h"

#include <algorithm>
#include <vector>

#include "platform/wide_text_win32.h"
#include "win32/window_basics.h"

namespace tarnel::win32 {

namespace {

constexpr const wchar_t* kInputBoxClass = L"TarnelInputBox";
constexpr int kEditId = 100;
constexpr int kMargin = 8;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kEditHeight = 21;

// `done` ends the loop, `confirmed` tells OK from the other ways out: an empty field after OK
// gives an empty string, not nullopt.
struct InputBoxState {
    bool done = false;
    bool confirmed = false;
    std::string text;
};

LRESULT CALLBACK InputBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = reinterpret_cast<InputBoxState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
        case WM_COMMAND:
            // The pointer is stored after CreateWindowEngine returns, so messages sent during
            // creation find it null.
            if (state == nullptr) break;
            if (LOWORD(wParam) == IDOK) {
                state->text = WindowTextEngine(GetDlgItem(window, kEditId));
                state->confirmed = true;
                state->done = true;
                return 0;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                state->done = true;
                return 0;
            }
            break;
        case WM_CLOSE:
            // Falling through to DefWindowProcW would destroy the box here, before the owner is
            // enabled again.
            if (state != nullptr) state->done = true;
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void RegisterInputBoxClass() {
    static bool registered = false;
    if (registered) return;
    WNDCLASSW wc{};
    wc.lpfnWndProc = InputBoxProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kInputBoxClass;
    // A failed registration leaves the flag false, so the next prompt tries again.
    registered = RegisterClassW(&wc) != 0;
}

HFONT PromptFont() {
    // Made once and shared by the measuring and the child controls, so no caller may delete it.
    static HFONT font = SongTiFont(12, FW_NORMAL);
    return font;
}

// The size the message takes in the prompt's font.
SIZE MessageSize(const std::string& message) {
    SIZE size{200, 14};
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, PromptFont());
    RECT box{0, 0, 600, 0};
    const std::wstring text = WideFromEngine(message);
    // DT_NOPREFIX measures "&" as an ordinary character, matching SS_NOPREFIX on the label that
    // shows the message.
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, DT_CALCRECT | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // A short message still gets 260 pixels, room for the field and for both buttons (75 + 8 + 75
    // = 158).
    size.cx = std::max<LONG>(box.right - box.left, 260);
    size.cy = box.bottom - box.top;
    return size;
}

HWND Child(HWND parent, const wchar_t* className, std::string_view text, DWORD style, int x, int y, int width,
           int height, int id) {
    HWND child = CreateWindowEngine(0, className, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height,
                                    parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr);
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(PromptFont()), FALSE);
    return child;
}

}  // namespace

std::optional<std::string> RunInputBox(HWND owner, const std::string& caption, const std::string& message,
                                       const std::string& preset) {
    RegisterInputBoxClass();
    const SIZE text = MessageSize(message);
    // For a message of 300 by 28 the client is 316 wide, the field starts at 44, the buttons at
    // 73, and the client is 106 high.
    const int clientWidth = static_cast<int>(text.cx) + 2 * kMargin;
    const int editTop = kMargin + static_cast<int>(text.cy) + kMargin;
    const int buttonTop = editTop + kEditHeight + kMargin;
    const int clientHeight = buttonTop + kButtonHeight + kMargin;

    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    RECT frame{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&frame, style, FALSE, WS_EX_DLGMODALFRAME);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    const int left = area.left + (area.right - area.left - width) / 2;
    const int top = area.top + (area.bottom - area.top - height) / 2;

    InputBoxState state;
    HWND box = CreateWindowEngine(WS_EX_DLGMODALFRAME, kInputBoxClass, caption, style, left, top, width,
                                  height, owner, nullptr, nullptr);
    if (box == nullptr) return std::nullopt;
    SetWindowLongPtrW(box, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
    Child(box, L"STATIC", message, SS_LEFT | SS_NOPREFIX, kMargin, kMargin, static_cast<int>(text.cx),
          static_cast<int>(text.cy), -1);
    HWND edit = Child(box, L"EDIT", preset, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, kMargin, editTop,
                      static_cast<int>(text.cx), kEditHeight, kEditId);
    // Right-aligned: with a client width of 316, OK starts at 150 and Cancel at 233, ending at
    // 308, one margin from the edge.
    const int buttonsLeft = clientWidth - kMargin - 2 * kButtonWidth - kMargin;
    Child(box, L"BUTTON", "确定", WS_TABSTOP | BS_DEFPUSHBUTTON, buttonsLeft, buttonTop, kButtonWidth,
          kButtonHeight, IDOK);
    Child(box, L"BUTTON", "取消", WS_TABSTOP | BS_PUSHBUTTON, buttonsLeft + kButtonWidth + kMargin, buttonTop,
          kButtonWidth, kButtonHeight, IDCANCEL);

    if (owner != nullptr) EnableWindow(owner, FALSE);
    ShowWindow(box, SW_SHOWNORMAL);
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    MSG msg;
    bool quit = false;
    while (!state.done) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        // 0 is WM_QUIT, meant for the outer loop: it is remembered and posted again once the box
        // is gone. A failure (-1) ends the prompt like Cancel.
        if (got <= 0) {
            quit = got == 0;
            break;
        }
        // Gives this plain window a dialog's keys: Tab moves the focus, Enter arrives as IDOK and
        // Escape as IDCANCEL.
        if (!IsDialogMessageW(box, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    // Enabled before the box goes: a disabled owner cannot take the activation, and Windows would
    // hand it to some other window.
    if (owner != nullptr) EnableWindow(owner, TRUE);
    DestroyWindow(box);
    if (owner != nullptr) SetActiveWindow(owner);
    if (quit) PostQuitMessage(static_cast<int>(msg.wParam));
    if (!state.confirmed) return std::nullopt;
    return state.text;
}

}  // namespace tarnel::win32
