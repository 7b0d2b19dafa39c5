#include "win32/creation_window.h"

#include <commctrl.h>
// windows.h defines Yield() as a macro; the creation run has a member of that name.
#undef Yield

#include <algorithm>
#include <utility>

#include "app/creation_start.h"
#include "app/run_control.h"
#include "core/text.h"
#include "create/creation_run.h"
#include "create/sfv_text.h"
#include "platform/wide_text_win32.h"
#include "settings/settings.h"
#include "win32/centred_box.h"
#include "win32/data_folder.h"
#include "win32/input_box.h"
#include "win32/picker_dialog.h"
#include "win32/window_basics.h"
#include "win32/window_object.h"

namespace tarnel::win32 {

const wchar_t* const kCreationWindowClass = L"TSFVCreater";

namespace {

constexpr const char* kCaption = "正在创建 SFV 文件...";
constexpr const char* kFolderLabel = "文件夹完成";
constexpr const char* kFileLabel = "文件完成";
// The toolkit's own caption of a confirmation box without a caption of its own.
constexpr const char* kConfirmCaption = "Confirm";
constexpr const char* kInformationCaption = "Information";
constexpr int kClientWidth = 257;
constexpr int kClientHeight = 93;
constexpr int kStatusHeight = 13;
// A box that lists more unread files than this names the first ones and counts the rest, so
// that it still fits on the screen.
constexpr size_t kUnreadFilesShown = 20;
constexpr char kEscape = 27;

// A control's place in the client area.
struct Place {
    int left, top, width, height;
};

// Measured on the screen's device context, as no control exists yet. The old font is selected back
// before the context is released.
SIZE TextSize(HFONT font, const char* text) {
    SIZE size{0, 0};
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    const std::wstring wide = WideFromEngine(text);
    GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return size;
}

// Each file takes two lines, its path and the indented reason. With 23 files the first 20 are
// listed and the text ends in "... and 3 more".
std::string UnreadFilesText(const std::vector<UnreadFile>& files) {
    std::string text = "These files could not be read and are not listed in their SFV files:\r\n\r\n";
    const size_t shown = std::min(files.size(), kUnreadFilesShown);
    for (size_t i = 0; i < shown; ++i) text += files[i].Path() + "\r\n    " + files[i].reason + "\r\n";
    if (files.size() > shown) text += "... and " + std::to_string(files.size() - shown) + " more\r\n";
    return text;
}

// ---- The window

class TSFVCreater : public CreationUi {
public:
    explicit TSFVCreater(const CreationWindowArgs& args) : args_(args) {}
    ~TSFVCreater() override;
    TSFVCreater(const TSFVCreater&) = delete;
    TSFVCreater& operator=(const TSFVCreater&) = delete;

    bool Create();
    // The run from the window's first showing to the end of the program; the exit code.
    int Run();

    // CreationUi
    void SetTitle(const std::string& title) override { title_ = title; }
    bool Ask(const Question& question) override;
    std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                        const std::string& initial) override;
    std::string PickEntries(const std::string& folder, const std::string& lines,
                            PickerBounds& bounds) override;
    void ShowIoError(const std::string& path, const std::string& words) override;
    void ShowCreatedFiles(const std::vector<std::string>& paths, const std::string& stoppedNote) override;
    void ShowUnreadFiles(const std::vector<UnreadFile>& files) override;
    void SfvFileWritten(const std::string&) override {}
    void SetStatus(const std::string& text) override;
    void SetFolderMaximum(int maximum) override { SetRange(folderProgress_, maximum); }
    void SetFolderPosition(int position) override { SetPosition(folderProgress_, position); }
    void SetFileMaximum(int maximum) override { SetRange(fileProgress_, maximum); }
    void SetFilePosition(int position) override { SetPosition(fileProgress_, position); }
    std::string ProcessEvents() override;
    bool Terminating() override { return terminating_; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HWND AddControl(const wchar_t* className, const char* text, DWORD style, int id, Place place, HFONT font);
    void CreateChildren();
    // The typed characters reach the run at its next yield (the form's key preview).
    void FormKeyPress(char key) { pendingKeys_.push_back(key); }
    // Destroys the window or only asks the run to stop, depending on runEnded_.
    void FormClose();
    void SetRange(HWND bar, int maximum);
    void SetPosition(HWND bar, int position);
    // After a failed run: the window stays until the user closes it.
    void WaitForClose();

    CreationWindowArgs args_;
    HWND window_ = nullptr;
    HWND label1_ = nullptr;
    HWND folderProgress_ = nullptr;
    HWND label2_ = nullptr;
    HWND fileProgress_ = nullptr;
    HWND label3_ = nullptr;
    HFONT formFont_ = nullptr;
    HFONT labelFont_ = nullptr;
    // Caption of the boxes for input/output errors and unread files. SetTitle changes only this,
    // not the window's own caption.
    std::string title_ = "Tarnel";
    // Keys gathered by the window procedure since the last ProcessEvents, which hands them over
    // and empties this.
    std::string pendingKeys_;
    // Set by a close during the run or by WM_QUIT and never reset; the run reads it through
    // Terminating.
    bool terminating_ = false;
    // Set once FormActivate has returned; from then on a close really destroys the window.
    bool runEnded_ = false;
};

// The window goes before the fonts, because its controls still use them. If the user has closed it
// already, WM_DESTROY has set window_ to null and only the fonts are left to delete.
TSFVCreater::~TSFVCreater() {
    if (window_ != nullptr) DestroyWindow(window_);
    if (labelFont_ != nullptr) DeleteObject(labelFont_);
    if (formFont_ != nullptr) DeleteObject(formFont_);
}

bool TSFVCreater::Create() {
    // The class is registered once per process; after a failure the flag stays false, so a later
    // Create tries again.
    static bool registered = false;
    if (!registered) {
        WNDCLASSW window{};
        window.lpfnWndProc = WindowProc;
        window.hInstance = GetModuleHandleW(nullptr);
        window.hCursor = LoadCursor(nullptr, IDC_ARROW);
        window.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        window.lpszClassName = kCreationWindowClass;
        registered = RegisterClassW(&window) != 0;
        if (!registered) return false;
    }
    formFont_ = SongTiFont(12, FW_NORMAL);
    labelFont_ = SongTiFont(13, FW_BOLD);

    // A tool-window frame with a system menu and a minimize box, centred on the desktop.
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    const DWORD exStyle = WS_EX_TOOLWINDOW;
    RECT frame{0, 0, kClientWidth, kClientHeight};
    // The rectangle grows outwards from the client area, so its left and top can become negative;
    // the outer size is therefore a difference, not just right and bottom.
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    RECT desktop{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &desktop, 0);
    // Centred on the work area, which leaves out the task bar. With a work area from 0 to 1920 and
    // a frame 270 wide, left is 0 + (1920 - 270) / 2 = 825.
    const int left = desktop.left + (desktop.right - desktop.left - width) / 2;
    const int top = desktop.top + (desktop.bottom - desktop.top - height) / 2;
    // The object travels along as the creation parameter. WindowProc gives messages to the default
    // procedure as long as it has no object for the window.
    window_ = CreateWindowEngine(exStyle, kCreationWindowClass, kCaption, style, left, top, width, height,
                                 nullptr, nullptr, this);
    if (window_ == nullptr) return false;
    SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(formFont_), FALSE);
    // The controls are made before the window is shown, so it first appears complete.
    CreateChildren();
    ShowWindow(window_, args_.showCommand);
    ::UpdateWindow(window_);
    return true;
}

HWND TSFVCreater::AddControl(const wchar_t* className, const char* text, DWORD style, int id, Place place,
                             HFONT font) {
    HWND control = CreateWindowEngine(0, className, text, WS_CHILD | WS_VISIBLE | style, place.left,
                                      place.top, place.width, place.height, window_,
                                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr);
    // The progress bars pass no font, as they show no text.
    if (control != nullptr && font != nullptr)
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
}

void TSFVCreater::CreateChildren() {
    // The labels size themselves to their captions.
    const SIZE folderText = TextSize(labelFont_, kFolderLabel);
    const SIZE fileText = TextSize(labelFont_, kFileLabel);
    const DWORD labelStyle = SS_LEFT | SS_NOPREFIX;
    label1_ =
        AddControl(L"STATIC", kFolderLabel, labelStyle, kLabel1Id,
                   {90, 3, static_cast<int>(folderText.cx), static_cast<int>(folderText.cy)}, labelFont_);
    folderProgress_ = AddControl(PROGRESS_CLASSW, "", 0, kFolderProgressId, {8, 20, 241, 16}, nullptr);
    label2_ = AddControl(L"STATIC", kFileLabel, labelStyle, kLabel2Id,
                         {98, 43, static_cast<int>(fileText.cx), static_cast<int>(fileText.cy)}, labelFont_);
    fileProgress_ = AddControl(PROGRESS_CLASSW, "", 0, kFileProgressId, {8, 60, 241, 16}, nullptr);
    // The status line fills the bottom strip: 93 - 13 puts its top at 80, just below the file bar,
    // which ends at 60 + 16 = 76.
    label3_ = AddControl(L"STATIC", "", SS_CENTER | SS_NOPREFIX, kLabel3Id,
                         {0, kClientHeight - kStatusHeight, kClientWidth, kStatusHeight}, labelFont_);
    // Starting ranges, in force until the run sets its own maximums.
    SetRange(folderProgress_, 1);
    SetRange(fileProgress_, 100);
}

int TSFVCreater::Run() {
    // Shown and drawn before the work starts.
    ProcessEvents();
    CreationRun run(*this, MakeCreationStart(args_.arguments, args_.settingsPath, PlatformIsNt()));
    const CreationOutcome outcome = run.FormActivate();
    // Must come before WaitForClose: with the flag still false, FormClose would only set
    // terminating_, the window would never be destroyed and the wait would not end.
    runEnded_ = true;
    if (outcome == CreationOutcome::Failed) {
        WaitForClose();
        return 1;
    }
    return 0;
}

// window_ is tested before each GetMessageW because WM_DESTROY clears it without posting WM_QUIT;
// GetMessageW would otherwise go on waiting for messages after the window is gone.
void TSFVCreater::WaitForClose() {
    if (terminating_) return;  // the user has closed the window already
    MSG msg;
    while (window_ != nullptr && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

bool TSFVCreater::Ask(const Question& question) {
    const char* caption = question.caption.empty() ? kConfirmCaption : question.caption.c_str();
    UINT type = MB_YESNO | MB_ICONQUESTION;
    if (question.onTop) type |= MB_TOPMOST;
    // Only Yes counts as consent; a box that could not be opened returns 0 and so means no.
    return CentredMessageBox(window_, question.text, caption, type) == IDYES;
}

std::optional<std::string> TSFVCreater::InputBox(const std::string& caption, const std::string& prompt,
                                                 const std::string& initial) {
    return RunInputBox(window_, caption, prompt, initial);
}

// The folder is not used: the picker gets the lines whole and works with the caller's bounds.
std::string TSFVCreater::PickEntries(const std::string&, const std::string& lines, PickerBounds& bounds) {
    return RunPickerDialog(window_, lines, PickerItems::WholeLines, bounds);
}

void TSFVCreater::ShowIoError(const std::string& path, const std::string& words) {
    const std::string text = words + "\r\n\r\n" + path;
    CentredMessageBox(window_, text, title_, MB_OK | MB_ICONERROR);
}

void TSFVCreater::ShowCreatedFiles(const std::vector<std::string>& paths, const std::string& stoppedNote) {
    CentredMessageBox(window_, CreatedFilesText(paths, stoppedNote), kInformationCaption,
                      MB_OK | MB_ICONINFORMATION);
}

void TSFVCreater::ShowUnreadFiles(const std::vector<UnreadFile>& files) {
    CentredMessageBox(window_, UnreadFilesText(files), title_, MB_OK | MB_ICONWARNING);
}

// Repainted at once, since the run occupies this thread and a normal repaint would wait for its
// next ProcessEvents. After the window is destroyed label3_ is null and the text is dropped.
void TSFVCreater::SetStatus(const std::string& text) {
    if (label3_ == nullptr) return;
    SetWindowTextEngine(label3_, text);
    ::UpdateWindow(label3_);
}

// A negative maximum becomes 0; a bar that is gone or was never made is skipped.
void TSFVCreater::SetRange(HWND bar, int maximum) {
    if (bar != nullptr) SendMessageW(bar, PBM_SETRANGE32, 0, std::max(maximum, 0));
}

void TSFVCreater::SetPosition(HWND bar, int position) {
    if (bar != nullptr) SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(std::max(position, 0)), 0);
}

// Takes the messages that are waiting and returns without blocking, so the run can call it between
// pieces of work. WM_QUIT is noted in terminating_ and the rest of the queue is still emptied.
std::string TSFVCreater::ProcessEvents() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            terminating_ = true;
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    std::string keys;
    // Swapped out, so each key reaches the run once.
    keys.swap(pendingKeys_);
    return keys;
}

// During the run the window stays, even after a close, because the run still reports to its
// controls. After a failed run the close destroys it, which ends WaitForClose.
void TSFVCreater::FormClose() {
    if (runEnded_) {
        DestroyWindow(window_);
    } else {
        // The run stops before its next folder or entry and then ends the program.
        terminating_ = true;
    }
}

LRESULT CALLBACK TSFVCreater::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = WindowObject<TSFVCreater>(window, message, lParam);
    if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    return AtProcedureEdge(window, kApplicationTitle,
                           [&] { return self->HandleMessage(window, message, wParam, lParam); });
}

LRESULT TSFVCreater::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        // The whole unit is compared: U+011B also ends in byte 1B but is not Escape. Other
        // characters are swallowed here.
        case WM_CHAR:
            // One UTF-16 unit: only Escape itself, never a character whose unit ends in its byte.
            if (wParam == static_cast<WPARAM>(kEscape)) FormKeyPress(kEscape);
            return 0;
        case WM_CLOSE:
            FormClose();
            return 0;
        // Also reached from the destructor. Clearing the handles turns later status and progress
        // calls into no-ops and lets WaitForClose leave its loop.
        case WM_DESTROY:
            window_ = nullptr;
            label1_ = folderProgress_ = label2_ = fileProgress_ = label3_ = nullptr;
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

// The common control classes must be registered before Create makes the progress bars. The form is
// a local, so its window and fonts are released on return, whether or not the run succeeded.
int RunCreationWindow(const CreationWindowArgs& args) {
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_PROGRESS_CLASS | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    TSFVCreater form(args);
    if (!form.Create()) return 1;
    return form.Run();
}

int RunCreationStart(std::vector<std::string> arguments, int showCommand) {
    CreationWindowArgs args;
    args.arguments = std::move(arguments);
    args.settingsPath = FindDataFolder().folder + kSettingsFileName;
    args.showCommand = showCommand;
    return RunCreationWindow(args);
}

}  // namespace tarnel::win32
