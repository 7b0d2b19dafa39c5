#include "win32/main_window.h"

#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <vector>

#include "app/main_menu_tree.h"
#include "app/sounds.h"
#include "app/stored_texts.h"
#include "core/text.h"
#include "platform/wide_text_win32.h"
#include "win32/centred_box.h"
#include "win32/data_folder.h"
#include "win32/main_menu.h"
#include "win32/picker_dialog.h"
#include "win32/shell_extras.h"
#include "win32/window_basics.h"
#include "win32/window_messages.h"
#include "win32/window_object.h"

namespace tarnel::win32 {

namespace {

constexpr int kArchiveListId = 10;
constexpr int kStatusListId = 11;
constexpr int kProgressBarId = 12;
constexpr int kDesignWidth = 520;
constexpr int kDesignHeight = 376;
constexpr int kProgressBarHeight = 11;
constexpr COLORREF kSilver = RGB(192, 192, 192);
// Posted by the window to itself, so that FormActivate runs after the activation has been handled
// and not in the middle of it.
constexpr UINT kFirstActivationMessage = WM_APP + 4;
constexpr const char* kWaitingCaption = "正在等候线程的终止..";
constexpr const char* kStatusListHint = "右击为选项..";

}  // namespace

MainWindow::MainWindow(std::vector<std::string> args)
    : args_(std::move(args)),
      host_(MainWindowHost::Handlers{
          [this](const FileRow& row) { AddFileRowHandler(row); },
          [this](const SfvRow& row) { AddSfvRowHandler(row); },
          [this](const std::string& lines, PickerItems items) { return PickEntriesHandler(lines, items); },
          [this](bool busy) { SetBusyCursorHandler(busy); },
          // The two progress notifications: the worker's hand-off already runs them on the
          // window thread.
          [this] { SfvStartedHandler(); },
          [this] { SfvFinishedHandler(); },
          // On the worker: only MCI strings, which name the window as their callback.
          [this](SoundEvent event) { PlayEventSound(mci_, event); },
      }),
      // Rows queued: the worker does not wait for the window thread at every row.
      session_(host_, calls_, RowHandOff::Queued),
      requests_(session_, [this] { PumpPendingEvents(); }),
      control_(session_),
      display_(MainTitleText()) {
    std::fill(std::begin(customColours_), std::end(customColours_), 0xFFFFFFFF);
}

MainWindow::~MainWindow() {
    // After a normal close `window_` is already null. Otherwise the window goes first, because its
    // controls still use the fonts deleted below.
    if (window_ != nullptr && IsWindow(window_)) DestroyWindow(window_);
    // This menu is attached to no window, so it needs its own DestroyMenu; the menu bar goes with
    // the main window.
    if (popupHolder_ != nullptr) DestroyMenu(popupHolder_);
    if (listFont_ != nullptr) DeleteObject(listFont_);
    if (formFont_ != nullptr) DeleteObject(formFont_);
    if (backgroundBrush_ != nullptr) DeleteObject(backgroundBrush_);
}

// The application window is made first because it becomes the main window's owner. After a false
// return the destructor releases whatever was made so far.
bool MainWindow::Create(int showCommand) {
    backgroundBrush_ = CreateSolidBrush(kSilver);
    WNDCLASSW wc{};
    wc.lpfnWndProc = &MainWindow::WindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hIcon = LoadIcon(GetModuleHandleW(nullptr), MAKEINTRESOURCE(1));
    if (wc.hIcon == nullptr) wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = backgroundBrush_;
    wc.lpszClassName = kMainWindowClass;
    if (!RegisterClassW(&wc)) return false;
    if (!application_.Create(kApplicationTitle)) return false;

    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    // Centres the design size in the work area: in one of 1920 by 1040 the window starts at 700,
    // 332. Saved bounds, if there are usable ones, replace this in FormCreate.
    const int left = area.left + (area.right - area.left - kDesignWidth) / 2;
    const int top = area.top + (area.bottom - area.top - kDesignHeight) / 2;
    menu_ = BuildMainMenu();
    // FormCreate runs inside this call, through WM_CREATE. The last argument carries the object to
    // WindowProc.
    window_ = CreateWindowExW(
        0, kMainWindowClass, L" ",
        WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_THICKFRAME | WS_CLIPCHILDREN, left, top,
        kDesignWidth, kDesignHeight, application_.Handle(), menu_, GetModuleHandleW(nullptr), this);
    if (window_ == nullptr) return false;
    mci_.SetCallbackWindow(window_);
    application_.SetMainWindow(window_);
    ShowWindow(window_, showCommand);
    UpdateWindow(window_);
    return true;
}

LRESULT CALLBACK MainWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = WindowObject<MainWindow>(window, message, lParam);
    // No object is attached before creation hands one over, nor after WM_NCDESTROY has cut the
    // link.
    if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    // Stored this early because the handlers that run before CreateWindowExW returns, FormCreate
    // among them, already use `window_`.
    if (message == WM_NCCREATE) self->window_ = window;
    return AtProcedureEdge(self->window_, kApplicationTitle,
                           [&] { return self->HandleMessage(message, wParam, lParam); });
}

LRESULT MainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            FormCreate();
            return 0;
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE && !firstActivationDone_) {
                PostMessageW(window_, kFirstActivationMessage, 0, 0);
            }
            break;
        case kFirstActivationMessage:
            FormActivate();
            return 0;
        case WM_SIZE:
            LayoutChildren();
            FormResize();
            return 0;
        case WM_GETMINMAXINFO: {
            auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
            limits->ptMinTrackSize = {kMainMinWidth, kMainMinHeight};
            limits->ptMaxTrackSize = {kMainMaxWidth, kMainMaxHeight};
            return 0;
        }
        case WM_SYSCOMMAND:
            if ((wParam & 0xFFF0) == SC_MINIMIZE) {
                application_.Minimize();
                return 0;
            }
            break;
        case WM_COMMAND:
            if (lParam == 0) OnCommand(LOWORD(wParam));
            return 0;
        case WM_NOTIFY:
            return OnNotify(*reinterpret_cast<NMHDR*>(lParam));
        case WM_CONTEXTMENU:
            OnContextMenu(reinterpret_cast<HWND>(wParam), {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case WM_DROPFILES:
            OnDropFiles(reinterpret_cast<HDROP>(wParam));
            return 0;
        case WM_COPYDATA:
            return OnCopyData(*reinterpret_cast<const COPYDATASTRUCT*>(lParam));
        case WM_TIMER:
            ProgressTimerTimer();
            return 0;
        case kMsgSyncCall:
            calls_.RunSent(lParam);
            return 0;
        case kMsgPostedCall:
            calls_.RunPosted(lParam);
            return 0;
        case kMsgColumnDragged:
            ColumnDragged(static_cast<int>(wParam));
            return 0;
        case WM_CLOSE:
            OnClose();
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        case WM_NCDESTROY: {
            const LRESULT result = DefWindowProcW(window_, message, wParam, lParam);
            SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
            window_ = nullptr;
            return result;
        }
        default:
            break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

// ---- Life cycle --------------------------------------------------------------------------------

void MainWindow::FormCreate() {
    application_.SetTitle(kApplicationTitle);
    firstActivationDone_ = false;
    // The settings file and the records: beside the program, or in the user's own folder.
    dataFolder_ = FindDataFolder().folder;
    settingsPath_ = dataFolder_ + kSettingsFileName;
    session_.NextRun.programFolder = dataFolder_;
    session_.CheckQueue.Clear();

    CreateChildren();
    const SettingsLoadReport report = LoadSettings(settingsPath_, settings_);
    for (const std::string& text : report.messages) ShowErrorBox(text);
    if (const std::optional<ScreenRect> bounds = MainWindowStartBounds(settings_.MainWindow)) {
        SetWindowPos(window_, nullptr, bounds->left, bounds->top, bounds->width, bounds->height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ApplyToSession(settings_, session_);
    ApplyListBackgrounds();
    SyncMenuChecks();

    isNtPlatform_ = PlatformIsNt();
    session_.NextRun.variant = isNtPlatform_ ? CrcVariant::Blocks65535 : CrcVariant::Blocks65536;
    calls_.Attach(window_);
    DragAcceptFiles(window_, TRUE);
}

void MainWindow::CreateChildren() {
    formFont_ = SongTiFont(12, FW_NORMAL);
    listFont_ = SongTiFont(14, FW_BOLD);
    SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(formFont_), FALSE);
    archiveList_.Create(window_, kArchiveListId, kArchiveColumns, listFont_, kArchiveRowCap,
                        RowColouring::ByRowColour);
    // The status column is 80 pixels wide: the whole reason of an unreadable file shows in a tip.
    archiveList_.ShowCellTips(kArchiveStatusTag);
    statusList_.Create(window_, kStatusListId, kStatusColumns, listFont_, kStatusRowCap,
                       RowColouring::ByCounts);
    progressBar_ = CreateWindowExW(
        0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE | PBS_SMOOTH, 0, 0, 100, kProgressBarHeight, window_,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kProgressBarId)), GetModuleHandleW(nullptr), nullptr);
    SendMessageW(progressBar_, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    popupHolder_ = BuildStatusPopup();
    archiveHeight_ = ArchiveListHeight(kDesignHeight);

    hint_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
    std::wstring hint = WideFromEngine(kStatusListHint);
    TOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V1_SIZE;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = window_;
    tool.uId = reinterpret_cast<UINT_PTR>(statusList_.Handle());
    tool.lpszText = hint.data();
    SendMessageW(hint_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    LayoutChildren();
}

void MainWindow::FormActivate() {
    if (firstActivationDone_) return;
    if (settings_.SoundsOn) {
        // With no wave file set this turns the option off; the menu shows that at once.
        OpenSounds(settings_, ProgramPath(), mci_);
        ApplyToSession(settings_, session_);
        SyncMenuChecks();
    }
    archiveList_.SetDoubleBuffered();
    statusList_.SetDoubleBuffered();
    ApplyStartupLayout();
    // Must stand between its two neighbours: ApplyStartupLayout does nothing once the flag is set,
    // and FormResize does nothing until it is.
    firstActivationDone_ = true;
    FormResize();
    // The Explorer verbs follow the saved states and the executable's current location. A value
    // that cannot be written is reported, and the activation goes on, so that a check request
    // that came with the command line (from an Explorer verb, say) is not lost.
    if (const std::optional<std::string> error = SyncShellVerbsNow(settings_)) ShowErrorBox(*error);
    // Messages already waiting, paints among them, are handled before a check from the command
    // line starts.
    PumpPendingEvents();
    if (const std::optional<StartupRequest> startup = StartupCheckRequest(args_)) {
        requests_.CheckRequestOf(startup->request, startup->path);
    }
}

void MainWindow::ApplyStartupLayout() {
    if (firstActivationDone_) return;
    mainTitle_ = MainTitleText();
    SetWindowTextEngine(window_, mainTitle_);
    const std::string hidden = HiddenColumnText();
    archiveList_.SetHiddenCaption(hidden);
    statusList_.SetHiddenCaption(hidden);
    SyncMenuChecks();
    ShowSizeColumn(archiveList_, settings_.ShowColumnFSize, settings_.AColumnOrder);
    archiveList_.ApplyColumnOrder(settings_.AColumnOrder);
    statusList_.ApplyColumnOrder(settings_.SColumnOrder);
    // Saved widths count in manual mode and when the first one is above 0. Tags start at 1 and the
    // arrays at 0, so tag 4 of the upper list takes `TopColumn[3]`.
    if (settings_.TopColumn[0] > 0 && !settings_.AutoColumnResize) {
        for (int tag = 1; tag <= 4; ++tag) archiveList_.SetColumnWidth(tag, settings_.TopColumn[tag - 1]);
        for (int tag = 1; tag <= 5; ++tag) statusList_.SetColumnWidth(tag, settings_.LowColumn[tag - 1]);
    }
}

void MainWindow::FormClose() {
    // Set before any message is processed below: another WM_CLOSE arriving during the wait then
    // returns at once from OnClose.
    closing_ = true;
    if (settings_.SoundsOn) CloseSounds(mci_);
    control_.CloseRequested();  // a paused run is resumed first, so that it sees the halt
    ShowPauseItem();
    // Saved before the wait, so the settings are on disk however long the workers take to end.
    SaveAllSettings();
    if (update_.Running()) update_.RequestStop();
    // Both workers need the window thread to end (the check worker's hand-offs, the update
    // window's caption read), so messages are processed while waiting.
    const auto busy = [this] { return session_.CheckRunning || update_.Running(); };
    if (busy()) {
        SetWindowTextEngine(window_, kWaitingCaption);
        // Paints the waiting caption and the whole window now, ahead of the wait.
        RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME | RDW_ALLCHILDREN);
        while (busy()) {
            PumpPendingEvents();
            // The second test skips the wait when the pump has just let the last worker finish.
            // The 50 ms limit has the flags read again even if no message arrives to wake the
            // thread.
            if (busy()) MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        }
    }
}

void MainWindow::OnClose() {
    if (closing_) return;
    if (pickerShowing_) {
        // The worker waits in its hand-off for the picker, whose modal loop runs beneath this
        // handler: FormClose's wait for the worker would never end here. So the run is halted
        // and the picker cancelled now, and the close comes again once the hand-off returned.
        control_.CloseRequested();
        closeAfterPicker_ = true;
        CancelPicker(window_);
        return;
    }
    FormClose();
    // Comes after FormClose has seen both workers end, since their hand-offs need the window.
    DestroyWindow(window_);
}

void MainWindow::FormResize() {
    // Until the first activation the saved column widths are not applied yet, so sizing leaves the
    // columns alone.
    if (!firstActivationDone_) return;
    RECT frame{};
    GetWindowRect(window_, &frame);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    // The split follows the height of the whole window, frame included, as do the automatic widths
    // with its width; LayoutChildren then fits it to the client area.
    archiveHeight_ = ArchiveListHeight(height);
    LayoutChildren();
    if (!settings_.AutoColumnResize) return;
    const AutoWidths widths = AutomaticColumnWidths(width, settings_.ShowColumnFSize);
    // These arrays are indexed by the tag itself, unlike the saved widths in the settings, which
    // start at 0.
    for (int tag = 1; tag <= 5; ++tag) statusList_.SetColumnWidth(tag, widths.status[tag]);
    for (int tag = 1; tag <= 4; ++tag) archiveList_.SetColumnWidth(tag, widths.archive[tag]);
}

void MainWindow::LayoutChildren() {
    // A size message that comes before the lists are made has nothing to place.
    if (archiveList_.Handle() == nullptr) return;
    RECT client{};
    GetClientRect(window_, &client);
    const int width = client.right;
    const int height = client.bottom;
    // With a client height of 340 the bar starts at 329; an upper list of 150 leaves 179 for the
    // lower one. In a client area lower than 11 the bar takes all of it and the lists get height
    // 0, never a negative one.
    const int barTop = std::max(0, height - kProgressBarHeight);
    const int archive = std::min(archiveHeight_, barTop);
    MoveWindow(archiveList_.Handle(), 0, 0, width, archive, TRUE);
    MoveWindow(statusList_.Handle(), 0, archive, width, barTop - archive, TRUE);
    MoveWindow(progressBar_, 0, barTop, width, height - barTop, TRUE);
}

bool MainWindow::DispatchOne(MSG& msg) {
    if (msg.message == WM_QUIT) {
        // Posted again so that the outer message loop sees the quit too. The false return makes
        // PumpPendingEvents stop; going on, it would take the same quit over and over.
        PostQuitMessage(static_cast<int>(msg.wParam));
        return false;
    }
    if (!PreTranslateMessage(msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return true;
}

void MainWindow::PumpPendingEvents() {
    MSG msg;
    // Runs until the queue is empty. PeekMessageW also delivers messages sent from other threads,
    // so a worker blocked in such a send is released here.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (!DispatchOne(msg)) break;
    }
}

bool MainWindow::PreTranslateMessage(const MSG& msg) {
    if (window_ == nullptr || msg.hwnd == nullptr) return false;
    // Keys for dialogs and other top-level windows are left alone; those for the window and its
    // child controls go on.
    if (msg.hwnd != window_ && GetAncestor(msg.hwnd, GA_ROOT) != window_) return false;
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
        const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
        const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
        const bool alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
        const bool statusFocused = GetFocus() == statusList_.Handle();
        // The command depends on more than the key: the lower list's focus and the present pause
        // state are part of the choice.
        const std::optional<int> command = ShortcutCommand(static_cast<int>(msg.wParam), ctrl, shift, alt,
                                                           statusFocused, control_.PauseTag());
        if (!command) return false;
        OnCommand(*command);
        // A used-up key is never translated, so no WM_CHAR follows for the focused control.
        return true;
    }
    // A typed character is one UTF-16 unit; only ASCII ones are keys of the run (the unit of a
    // character past ASCII may end in the byte of the space bar or of Escape).
    if (msg.message == WM_CHAR && msg.wParam < 0x80) FormKeyPress(static_cast<char>(msg.wParam));
    return false;  // the focused control gets the key too
}

void MainWindow::FormKeyPress(char key) {
    control_.FormKeyPress(key);
    // The key may have changed the state of the run, so the Pause item is brought into line at
    // once.
    ShowPauseItem();
}

void MainWindow::ShowErrorBox(const std::string& text) {
    CentredMessageBox(window_, text, kApplicationTitle, MB_OK | MB_ICONERROR);
}

// ---- Lists -------------------------------------------------------------------------------------

LRESULT MainWindow::OnNotify(NMHDR& header) {
    const bool archive = header.hwndFrom == archiveList_.Handle();
    const bool status = header.hwndFrom == statusList_.Handle();
    // Other controls also send WM_NOTIFY; past this point the sender is one of the two lists.
    if (!archive && !status) return 0;
    switch (header.code) {
        case NM_CUSTOMDRAW:
            return (archive ? archiveList_ : statusList_)
                .CustomDraw(reinterpret_cast<NMLVCUSTOMDRAW&>(header), settings_.ListColors);
        case LVN_COLUMNCLICK: {
            const int column = reinterpret_cast<NMLISTVIEW&>(header).iSubItem;
            if (archive) ArchiveListColumnClick(column);
            if (status) StatusListColumnClick(column);
            return 0;
        }
        default:
            return 0;
    }
}

void MainWindow::ArchiveListColumnClick(int columnIndex) {
    // Sorting goes by the column's tag, not by its index in the list; a negative tag counts as 0.
    archiveSortColumn_ = std::max(0, archiveList_.TagOfColumn(columnIndex));
    archiveList_.SortBy(archiveSortColumn_);
}

void MainWindow::StatusListColumnClick(int columnIndex) {
    statusSortColumn_ = std::max(0, statusList_.TagOfColumn(columnIndex));
    statusList_.SortBy(statusSortColumn_);
}

void MainWindow::ColumnDragged(int controlId) {
    if (controlId == archiveList_.ControlId()) {
        // The hidden column goes back to the front before the order is read, so the settings never
        // keep an order with it elsewhere. FormClose writes the order to the file, if no earlier
        // save does.
        archiveList_.KeepHiddenColumnFirst();
        settings_.AColumnOrder = archiveList_.OrderText();
    } else if (controlId == statusList_.ControlId()) {
        statusList_.KeepHiddenColumnFirst();
        settings_.SColumnOrder = statusList_.OrderText();
    }
    // Under Wine the header draws its drag image straight onto the screen and, when the image
    // moves on, puts back what its list could see beneath it: where the image passed over the
    // title and menu bars (the main window's frame, outside the list), that is blank. Nothing
    // tells the frame to paint again, so the whole window, frame included, is drawn anew.
    RedrawWindow(window_, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void MainWindow::OnContextMenu(HWND from, POINT at) {
    if (from != statusList_.Handle()) return;
    if (at.x == -1 && at.y == -1) {  // from the keyboard: at the list's corner
        RECT rect{};
        GetWindowRect(statusList_.Handle(), &rect);
        at = {rect.left + 8, rect.top + 8};
    }
    // TPM_RETURNCMD returns the chosen id instead of sending WM_COMMAND, so OnCommand is called
    // here; 0 means the menu was dismissed.
    const int command = TrackPopupMenu(PopupOf(popupHolder_), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN,
                                       at.x, at.y, 0, window_, nullptr);
    if (command != 0) OnCommand(command);
}

void MainWindow::ApplyListBackgrounds() {
    archiveList_.SetBackground(settings_.ListColors.background);
    statusList_.SetBackground(settings_.ListColors.background);
}

}  // namespace tarnel::win32
