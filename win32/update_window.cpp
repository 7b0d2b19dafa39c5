#include "win32/update_window.h"

#include <objbase.h>
#include <shellapi.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <vector>

#include "app/run_control.h"
#include "app/stored_texts.h"
#include "platform/wide_text_win32.h"
#include "win32/centred_box.h"
#include "win32/window_basics.h"
#include "win32/window_object.h"

namespace tarnel::win32 {

const wchar_t* const kUpdateWindowClass = L"TDovelUpdateWindow";

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr const wchar_t* kPanelClass = L"TDovelUpdatePanel";
constexpr int kClientWidth = 215;
constexpr int kClientHeight = 76;
// How long one pass of a wait sleeps at most while the request runs: the socket has no window
// message of its own, so the request is advanced this often.
constexpr DWORD kNetworkPassMs = 10;
// How long reading the main window's caption may take before it is given up.
constexpr UINT kCaptionTimeoutMs = 2000;

struct PanelPlace {
    int id;
    int left, top, width, height;
};

constexpr PanelPlace kPanels[] = {
    {kStatusPanelId, 5, 5, 205, 25},
    {kClosePanelId, 5, 36, 55, 35},
    {kInfoAddressPanelId, 60, 36, 150, 17},
    {kSiteAddressPanelId, 60, 54, 150, 17},
};

// ---- The panel: a raised frame with its text centred; a click is reported to the parent as
// WM_COMMAND with the panel's id. Its font lives in the window's extra bytes.

HFONT PanelFont(HWND panel) { return reinterpret_cast<HFONT>(GetWindowLongPtrW(panel, 0)); }

void PaintPanel(HWND panel) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(panel, &paint);
    RECT box;
    GetClientRect(panel, &box);
    FillRect(dc, &box, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &box, BDR_RAISEDINNER, BF_RECT);
    std::vector<wchar_t> text(static_cast<size_t>(GetWindowTextLengthW(panel)) + 1, L'\0');
    GetWindowTextW(panel, text.data(), static_cast<int>(text.size()));
    HGDIOBJ oldFont = SelectObject(dc, PanelFont(panel));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    InflateRect(&box, -2, -1);
    DrawTextW(dc, text.data(), -1, &box,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, oldFont);
    EndPaint(panel, &paint);
}

LRESULT CALLBACK PanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            PaintPanel(panel);
            return 0;
        case WM_SETFONT:
            SetWindowLongPtrW(panel, 0, static_cast<LONG_PTR>(wParam));
            if (LOWORD(lParam)) InvalidateRect(panel, nullptr, TRUE);
            return 0;
        case WM_GETFONT:
            return static_cast<LRESULT>(GetWindowLongPtrW(panel, 0));
        case WM_SETTEXT: {
            const LRESULT result = DefWindowProcW(panel, message, wParam, lParam);
            InvalidateRect(panel, nullptr, TRUE);
            return result;
        }
        case WM_SETCURSOR:
            if (GetDlgCtrlID(panel) != kStatusPanelId) {
                SetCursor(LoadCursor(nullptr, IDC_HAND));
                return TRUE;
            }
            break;
        case WM_LBUTTONUP: {
            const int id = GetDlgCtrlID(panel);
            if (id != kStatusPanelId) {
                SendMessageW(GetParent(panel), WM_COMMAND, MAKEWPARAM(id, STN_CLICKED),
                             reinterpret_cast<LPARAM>(panel));
            }
            return 0;
        }
        default:
            break;
    }
    return DefWindowProcW(panel, message, wParam, lParam);
}

}  // namespace

// ---- TDovelUpdate: one check, run by its own thread.

class TDovelUpdate {
public:
    TDovelUpdate(UpdateCheckOptions options, std::atomic<bool>& updateRunning);
    ~TDovelUpdate();
    TDovelUpdate(const TDovelUpdate&) = delete;
    TDovelUpdate& operator=(const TDovelUpdate&) = delete;

    // The whole check (the thread's work).
    void Execute();
    // From another thread: end every wait at once and show no answer.
    void RequestClose();

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    bool BuildWindow();
    HWND AddPanel(const PanelPlace& place, const std::string& text);
    // Waits up to `wait`, until the request has ended or a close was asked for.
    void WaitSeconds(milliseconds wait);
    // Waits until the deadline or a close request (the show wait).
    void WaitWhileShown(milliseconds wait);
    // One pass of a wait: sleeps until a message, a wake-up or `timeoutMs`, then runs this
    // thread's messages and advances the request.
    void Pass(DWORD timeoutMs);
    void HttpRequestDone() { requestDone_ = true; }
    void ShowAnswer();
    void OpenAddressClick(int panelId);
    void ClosePanelClick();
    void UpdateWindowClose();

    UpdateCheckOptions options_;
    std::atomic<bool>& updateRunning_;
    std::atomic<bool> requestDone_{false};
    std::atomic<bool> closeRequested_{false};
    Clock::time_point deadline_{};
    std::unique_ptr<UpdateRequest> httpClient_;
    HWND updateWindow_ = nullptr;
    HWND infoAddressPanel_ = nullptr;
    HWND siteAddressPanel_ = nullptr;
    HWND statusPanel_ = nullptr;
    HWND closePanel_ = nullptr;
    HFONT font_ = nullptr;
    HANDLE wake_ = nullptr;  // set by RequestClose, so that a sleeping pass wakes at once
};

TDovelUpdate::TDovelUpdate(UpdateCheckOptions options, std::atomic<bool>& updateRunning)
    : options_(std::move(options)),
      updateRunning_(updateRunning),
      wake_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

TDovelUpdate::~TDovelUpdate() {
    if (wake_ != nullptr) CloseHandle(wake_);
}

void TDovelUpdate::RequestClose() {
    closeRequested_ = true;
    requestDone_ = true;
    if (wake_ != nullptr) SetEvent(wake_);
}

void TDovelUpdate::Execute() {
    // The shell's "open" may use COM on this thread.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (BuildWindow()) {
        httpClient_ = std::make_unique<UpdateRequest>();
        httpClient_->Start(options_.infoAddress);
        WaitSeconds(options_.waits.answer);
        if (!closeRequested_) {
            ShowAnswer();
            WaitWhileShown(options_.waits.show);
        }
    }
    httpClient_.reset();
    if (updateWindow_ != nullptr) DestroyWindow(updateWindow_);
    if (font_ != nullptr) DeleteObject(font_);
    if (SUCCEEDED(com)) CoUninitialize();
    updateRunning_ = false;
}

bool TDovelUpdate::BuildWindow() {
    static std::once_flag registered;
    std::call_once(registered, [] {
        WNDCLASSW window{};
        window.lpfnWndProc = WindowProc;
        window.hInstance = GetModuleHandleW(nullptr);
        window.hCursor = LoadCursor(nullptr, IDC_ARROW);
        window.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
        window.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        window.lpszClassName = kUpdateWindowClass;
        RegisterClassW(&window);
        WNDCLASSW panel{};
        panel.lpfnWndProc = PanelProc;
        panel.cbWndExtra = sizeof(LONG_PTR);
        panel.hInstance = GetModuleHandleW(nullptr);
        panel.hCursor = LoadCursor(nullptr, IDC_ARROW);
        panel.lpszClassName = kPanelClass;
        RegisterClassW(&panel);
    });

    // A dialog frame that stays on top, centred on the screen.
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    const DWORD exStyle = WS_EX_DLGMODALFRAME | WS_EX_TOPMOST;
    RECT frame{0, 0, kClientWidth, kClientHeight};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    updateWindow_ = CreateWindowEngine(exStyle, kUpdateWindowClass, kUpdateWindowTitle, style, left, top,
                                       width, height, nullptr, nullptr, this);
    if (updateWindow_ == nullptr) return false;

    // "MS Sans Serif", 10 pixels. The character set is left to the system so that the Chinese
    // texts show in the system's code page.
    font_ = CreateFontW(-10, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"MS Sans Serif");
    statusPanel_ = AddPanel(kPanels[0], kUpdateConnecting);
    closePanel_ = AddPanel(kPanels[1], kUpdateCloseText);
    infoAddressPanel_ = AddPanel(kPanels[2], options_.infoAddress);
    siteAddressPanel_ = AddPanel(kPanels[3], options_.siteAddress);
    ShowWindow(updateWindow_, SW_SHOWNORMAL);
    ::UpdateWindow(updateWindow_);
    return true;
}

HWND TDovelUpdate::AddPanel(const PanelPlace& place, const std::string& text) {
    HWND panel = CreateWindowEngine(0, kPanelClass, text, WS_CHILD | WS_VISIBLE, place.left, place.top,
                                    place.width, place.height, updateWindow_,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(place.id)), nullptr);
    if (panel != nullptr) SendMessageW(panel, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    return panel;
}

void TDovelUpdate::WaitSeconds(milliseconds wait) {
    requestDone_ = false;
    deadline_ = Clock::now() + wait;
    while (Clock::now() < deadline_ && !requestDone_ && !closeRequested_) {
        const auto left = std::chrono::duration_cast<milliseconds>(deadline_ - Clock::now()).count();
        Pass(static_cast<DWORD>(std::max<long long>(0, std::min<long long>(left, kNetworkPassMs))));
    }
}

void TDovelUpdate::WaitWhileShown(milliseconds wait) {
    deadline_ = Clock::now() + wait;
    while (Clock::now() < deadline_ && !closeRequested_) {
        const auto left = std::chrono::duration_cast<milliseconds>(deadline_ - Clock::now()).count();
        Pass(static_cast<DWORD>(std::max<long long>(0, left)));
    }
}

void TDovelUpdate::Pass(DWORD timeoutMs) {
    MsgWaitForMultipleObjectsEx(1, &wake_, timeoutMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Not this thread's to use: the main thread's loop ends the program.
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (httpClient_ && httpClient_->Poll(milliseconds(0))) HttpRequestDone();
}

void TDovelUpdate::ShowAnswer() {
    const std::string caption = options_.caption ? options_.caption() : std::string();
    SetWindowTextEngine(statusPanel_, UpdateAnswerText(httpClient_->Answer(caption)));
    ::UpdateWindow(statusPanel_);
}

void TDovelUpdate::OpenAddressClick(int panelId) {
    HWND panel = panelId == kSiteAddressPanelId ? siteAddressPanel_ : infoAddressPanel_;
    const std::optional<std::string> address =
        AddressToOpen(WindowTextEngine(panel), panelId == kSiteAddressPanelId);
    if (!address) return;
    if (options_.openAddress) {
        options_.openAddress(*address);
    } else {
        ShellExecuteW(nullptr, L"open", WideFromEngine(*address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    }
}

void TDovelUpdate::ClosePanelClick() {
    closeRequested_ = true;
    requestDone_ = true;
}

void TDovelUpdate::UpdateWindowClose() {
    // The window stays until the thread frees it, within one pass of the wait.
    ClosePanelClick();
}

LRESULT CALLBACK TDovelUpdate::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = WindowObject<TDovelUpdate>(window, message, lParam);
    if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    return AtProcedureEdge(window, kApplicationTitle,
                           [&] { return self->HandleMessage(window, message, wParam, lParam); });
}

LRESULT TDovelUpdate::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case kClosePanelId:
                    ClosePanelClick();
                    return 0;
                case kInfoAddressPanelId:
                case kSiteAddressPanelId:
                    OpenAddressClick(LOWORD(wParam));
                    return 0;
                default:
                    break;
            }
            break;
        case WM_CLOSE:
            UpdateWindowClose();
            return 0;
        case WM_DESTROY:
            updateWindow_ = nullptr;
            break;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// ---- UpdateCheck: the main window's side.

std::string WindowCaption(HWND window) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kCaptionTimeoutMs, &length))
        return "";
    std::vector<wchar_t> text(static_cast<size_t>(length) + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                             SMTO_ABORTIFHUNG, kCaptionTimeoutMs, &copied)) {
        return "";
    }
    return EngineFromWide(
        std::wstring_view(text.data(), std::min<size_t>(static_cast<size_t>(copied), text.size() - 1)));
}

UpdateCheck::UpdateCheck() = default;

UpdateCheck::~UpdateCheck() {
    RequestStop();
    UpdateTerminated();
}

void UpdateCheck::Checkforupdate1Click(HWND mainWindow) {
    if (running_) return;
    UpdateCheckOptions options;
    options.infoAddress = UpdateInfoAddress();
    if (options.infoAddress.empty()) {
        // A build without an update address: nothing to ask, and nothing is sent.
        CentredMessageBox(mainWindow, kNoUpdateAddressText, "检查更新", MB_OK | MB_ICONINFORMATION);
        return;
    }
    options.siteAddress = HomeSiteAddress();
    options.caption = [mainWindow] { return WindowCaption(mainWindow); };
    Start(std::move(options));
}

bool UpdateCheck::Start(UpdateCheckOptions options) {
    if (running_) return false;
    // A check that has ended its work may not have returned from its thread yet.
    UpdateTerminated();
    running_ = true;
    current_ = std::make_unique<TDovelUpdate>(std::move(options), running_);
    TDovelUpdate* update = current_.get();
    thread_ = std::thread([update] { update->Execute(); });
    return true;
}

void UpdateCheck::RequestStop() {
    if (running_ && current_) current_->RequestClose();
}

void UpdateCheck::UpdateTerminated() {
    if (thread_.joinable()) thread_.join();
    current_.reset();
}

}  // namespace tarnel::win32
