// The main window's check requests, the worker's hand-offs, the progress display and the run
// commands.
#include <windows.h>
// After windows.h, which they need.
#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>

#include <chrono>
#include <vector>

#include "app/main_menu_tree.h"
#include "core/text.h"
#include "platform/file_system.h"
#include "platform/wide_text_win32.h"
#include "win32/forwarding.h"
#include "win32/main_menu.h"
#include "win32/main_window.h"
#include "win32/picker_dialog.h"
#include "win32/window_basics.h"
#include "win32/window_messages.h"

namespace tarnel::win32 {

namespace {

constexpr UINT_PTR kProgressTimerId = 1;
constexpr UINT kProgressTimerInterval = 1000;

// Starts a program by its command line with a normal window, as WinExec does; nothing happens
// when it cannot be started.
void StartProgram(const std::string& commandLine) {
    std::wstring line = WideFromEngine(commandLine);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        return;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

// A path quoted for a command line; empty when it holds a double quote, which no Windows path
// can, so that a row's text cannot add arguments of its own.
std::string Quoted(const std::string& path) {
    if (path.find('"') != std::string::npos) return std::string();
    return "\"" + path + "\"";
}

}  // namespace

// ---- Requests ----------------------------------------------------------------------------------

std::optional<std::string> MainWindow::OpenDialog(std::string_view filter,
                                                  std::string_view defaultExtension) {
    return RunOpenDialog({window_, filter, defaultExtension, openDialogFolder_});
}

void MainWindow::ChooseAndCheckSfv(EntryChoice choice) {
    if (!settings_.LastSfvPath.empty()) {
        if (settings_.LastSfvPath.back() != '\\') settings_.LastSfvPath += '\\';
        openDialogFolder_ = settings_.LastSfvPath;
    }
    // The filter's display text and pattern; the default extension is given without "*.",
    // the form the dialog wants.
    static const char kFilter[] = "SFV 文件 \0*.sfv\0";
    const std::optional<std::string> chosen = OpenDialog(std::string_view(kFilter, sizeof kFilter), "sfv");
    if (!chosen || !FileExists(*chosen)) return;
    settings_.LastSfvPath = FolderOf(*chosen);
    SaveAllSettings();
    requests_.ChosenSfvFile(*chosen, choice);
}

void MainWindow::ReCheckLast1Click() { requests_.CheckAgain(session_.Run.LastCheckedSfv()); }

void MainWindow::ClearList1Click() {
    archiveList_.Clear();
    statusList_.Clear();
}

void MainWindow::Exit1Click() {
    // The stop goes with the halt, and first: a file whose read the halt cuts short is then
    // never taken for a bad one to rename or mark.
    control_.Halt1Click();
    SendMessageW(window_, WM_CLOSE, 0, 0);
}

void MainWindow::Openfolder1Click(int sender) {
    if (sender != kCmdOpenfolder1 && sender != kCmdExplorefolder1 && sender != kCmdEditfile1 &&
        sender != kCmdReCheckSFV1) {
        return;
    }
    const ListRow* row = statusList_.RowAt(statusList_.SelectedIndex());
    if (row == nullptr) return;
    const std::string& path = row->data[1];
    const std::string folder = FolderOf(path);
    switch (sender) {
        case kCmdOpenfolder1:
            if (!Quoted(folder).empty()) StartProgram("explorer.exe " + Quoted(folder));
            break;
        case kCmdExplorefolder1:
            if (!Quoted(folder).empty()) StartProgram("explorer.exe /e," + Quoted(folder));
            break;
        case kCmdEditfile1:
            if (!Quoted(path).empty()) StartProgram("notepad.exe " + Quoted(path));
            break;
        default:
            if (!session_.CheckRunning) session_.StartCheckRun(path, CheckTarget::SfvFile, EntryChoice::All);
            break;
    }
}

void MainWindow::OnDropFiles(HDROP drop) {
    if (closing_) {
        DragFinish(drop);
        return;
    }
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // The whole path, however long: the buffer is sized from the length asked first.
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        std::vector<wchar_t> path(static_cast<size_t>(length) + 1, L'\0');
        DragQueryFileW(drop, i, path.data(), length + 1);
        requests_.DroppedPath(EngineFromWide(path.data()));
    }
    PumpPendingEvents();
    DragFinish(drop);
}

#ifdef TARNEL_TEST_DROP_HOOK
namespace {

// The test build's drop hook: the paths of a kTestDropCode payload (UTF-16) as a dropped-file
// list of this process (a DROPFILES block of wide paths), which the drop handler takes as a real
// drop. Null when no memory is left.
HDROP DropListOf(const COPYDATASTRUCT& data) {
    std::wstring paths(data.lpData != nullptr ? data.cbData / sizeof(wchar_t) : 0, L'\0');
    if (!paths.empty()) memcpy(paths.data(), data.lpData, paths.size() * sizeof(wchar_t));
    paths.append(2, L'\0');  // the list ends with an empty path whatever was sent
    const size_t bytes = paths.size() * sizeof(wchar_t);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + bytes);
    if (block == nullptr) return nullptr;
    auto* header = static_cast<DROPFILES*>(GlobalLock(block));
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), paths.data(), bytes);
    GlobalUnlock(block);
    return static_cast<HDROP>(block);
}

}  // namespace
#endif

LRESULT MainWindow::OnCopyData(const COPYDATASTRUCT& data) {
    if (closing_) return 0;
#ifdef TARNEL_TEST_DROP_HOOK
    if (data.dwData == kTestDropCode) {
        if (const HDROP drop = DropListOf(data)) OnDropFiles(drop);
        return 0;
    }
#endif
    // Only the four forwarding codes of a second start; every other code is ignored.
    if (const std::optional<ForwardedRequest> forwarded = ReadForwardedRequest(data)) {
        requests_.CheckRequestOf(forwarded->request, forwarded->path);
    }
    return 0;
}

// ---- Run control -------------------------------------------------------------------------------

void MainWindow::ShowPauseItem() {
    SetMenuCaption(menu_, kCmdPause1, control_.PauseCaption(), control_.PauseShortcut());
}

void MainWindow::Pause1Click() {
    control_.Pause1Click();
    ShowPauseItem();
}

void MainWindow::SkipSFV1Click() { control_.SkipSFV1Click(); }

void MainWindow::Stop1Click() { control_.Stop1Click(); }

void MainWindow::Halt1Click() { control_.Halt1Click(); }

// ---- Progress ----------------------------------------------------------------------------------

void MainWindow::SfvStartedHandler() {
    display_.SfvStarted(ProgressDisplay::Clock::now());
    SetTimer(window_, kProgressTimerId, kProgressTimerInterval, nullptr);
}

void MainWindow::SfvFinishedHandler() {
    KillTimer(window_, kProgressTimerId);
    display_.SfvFinished(session_.Run);
    ShowProgress();
}

void MainWindow::ProgressTimerTimer() {
    if (!display_.TimerEnabled()) return;
    if (display_.Tick(session_.Run, settings_.ShowETASpeed1, ProgressDisplay::Clock::now())) {
        ShowProgress();
        RedrawWindow(window_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
}

void MainWindow::ShowProgress() {
    if (firstActivationDone_ && !closing_) SetWindowTextEngine(window_, display_.Caption());
    application_.SetTitle(display_.Title());
    SendMessageW(progressBar_, PBM_SETPOS, static_cast<WPARAM>(display_.BarPosition()), 0);
}

// ---- The worker's hand-offs, on the window thread -------------------------------------------------

void MainWindow::AddFileRowHandler(const FileRow& row) {
    // A closing window shows no more rows: the up to 1,024 rows the worker queued before it saw
    // the halt would hold the program's end for a second or two (a row costs about a millisecond
    // under Wine).
    if (closing_) return;
    // A file that is bad without a checksum says why in its status cell.
    const std::string status = row.error.empty() ? row.status : row.status + " (" + row.error + ")";
    archiveList_.AddRow({row.Caption(), {"", row.name, row.folder, status, row.size, ""}}, kArchiveRowCap);
}

void MainWindow::AddSfvRowHandler(const SfvRow& row) {
    if (closing_) return;
    statusList_.AddRow({row.Caption(), {"", row.path, row.total, row.good, row.bad, row.missing}},
                       kStatusRowCap);
}

std::string MainWindow::PickEntriesHandler(const std::string& lines, PickerItems items) {
    // A closing window shows no picker: no entry is kept, so nothing more is checked.
    if (closing_ || closeAfterPicker_) return std::string();
    pickerShowing_ = true;
    const std::string kept = RunPickerDialog(window_, lines, items, settings_.PickerBounds);
    pickerShowing_ = false;
    if (closeAfterPicker_) {
        PostMessageW(window_, WM_CLOSE, 0, 0);  // the deferred close, now that the worker can end
        return std::string();
    }
    return kept;
}

void MainWindow::SetBusyCursorHandler(bool busy) { archiveList_.SetBusy(busy); }

}  // namespace tarnel::win32
