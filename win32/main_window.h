// The main window "DIderive": the menu, the two result lists and the progress bar; the check
// requests of every kind (menu and open dialog, dropped files and folders, a second start, the
// command line, the lower list's popup menu); the progress display and the run commands; the
// settings, loaded when the window is made and saved after every change and when it closes.
//
// The window procedure decodes each message and calls a named handler. The handlers live in
// three files: main_window.cpp (life cycle, layout, lists, keys), main_window_checks.cpp
// (check requests, the worker's hand-offs, progress and run control) and
// main_window_commands.cpp (the option menus). Everything runs on the window thread; the check
// worker reaches the window only through WindowCalls.
#pragma once

#include <windows.h>
// After windows.h, which they need.
#include <commctrl.h>
#include <shellapi.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/check_requests.h"
#include "app/run_control.h"
#include "settings/settings.h"
#include "verify/check_session.h"
#include "win32/application_window.h"
#include "win32/mci_sender.h"
#include "win32/result_lists.h"
#include "win32/update_window.h"
#include "win32/window_host.h"

namespace tarnel::win32 {

class MainWindow {
public:
    // `args`: the program's command line, the program itself left out.
    explicit MainWindow(std::vector<std::string> args);
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Makes the window (FormCreate runs here) and shows it. False when it cannot be made.
    bool Create(int showCommand);
    HWND Handle() const { return window_; }

    // The message loop's part before a message is translated: the menu shortcuts, and the keys
    // the window sees before its focused control (Escape and the space bar). True when the
    // message was used up.
    bool PreTranslateMessage(const MSG& msg);

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // ---- Life cycle and layout (main_window.cpp)
    void FormCreate();
    void FormActivate();
    void FormClose();
    // WM_CLOSE: FormClose and the window's end; deferred while the picker shows (see there).
    void OnClose();
    void FormResize();
    void ApplyStartupLayout();
    void LayoutChildren();
    void CreateChildren();
    // Lets the window process its pending messages once (the worker's hand-offs included).
    void PumpPendingEvents();
    bool DispatchOne(MSG& msg);
    void FormKeyPress(char key);
    void ShowErrorBox(const std::string& text);

    // ---- Lists (main_window.cpp)
    LRESULT OnNotify(NMHDR& header);
    void ArchiveListColumnClick(int columnIndex);
    void StatusListColumnClick(int columnIndex);
    void ColumnDragged(int controlId);
    void OnContextMenu(HWND from, POINT at);
    void ApplyListBackgrounds();

    // ---- Check requests, hand-offs, progress and run control (main_window_checks.cpp)
    void Test1Click() { ChooseAndCheckSfv(EntryChoice::All); }
    void CheckSpecifik1Click() { ChooseAndCheckSfv(EntryChoice::Picked); }
    void ChooseAndCheckSfv(EntryChoice choice);
    void ReCheckLast1Click();
    void ClearList1Click();
    void Exit1Click();
    void Openfolder1Click(int sender);
    void OnDropFiles(HDROP drop);
    LRESULT OnCopyData(const COPYDATASTRUCT& data);
    void Pause1Click();
    void SkipSFV1Click();
    void Stop1Click();
    void Halt1Click();
    void ShowPauseItem();
    void SfvStartedHandler();
    void SfvFinishedHandler();
    void ProgressTimerTimer();
    void ShowProgress();
    void AddFileRowHandler(const FileRow& row);
    void AddSfvRowHandler(const SfvRow& row);
    std::string PickEntriesHandler(const std::string& lines, PickerItems items);
    void SetBusyCursorHandler(bool busy);
    // The open dialog, started in openDialogFolder_; the chosen path, or nullopt. `filter` and
    // `defaultExtension` may be empty (RunOpenDialog of window_basics.h).
    std::optional<std::string> OpenDialog(std::string_view filter, std::string_view defaultExtension);

    // ---- The option menus and the settings (main_window_commands.cpp)
    // Runs the handler of a menu command (or of its shortcut).
    void OnCommand(int id);
    void RenameBadRars1Click();
    void MakeDummyofBadRars1Click();
    void AutoColumn1Click();
    void ManualColumn1Click();
    void SyncMenuChecks();
    // The settings changed: the session takes what a run reads, the menus show it, the file
    // is written.
    void SettingsChanged();
    void SaveAllSettings();
    void Background1Click(ListColorItem item);
    void Backtodefault1Click();
    void ShowFileSize1Click();
    void IncludeNFOInSFV1Click();
    void FileTypesToExclude1Click();
    void SetDefaultSFVFileName1Click();
    void PriorityClick(int level);
    void Usesounds1Click();
    void ChooseWaveClick(std::string& wavePath);
    void AssOnFolders1Click(int id);
    void Disclaimer1Click();
    void About1Click();
    void Checkforupdate1Click();

    std::vector<std::string> args_;
    HWND window_ = nullptr;
    HMENU menu_ = nullptr;
    HMENU popupHolder_ = nullptr;
    HWND progressBar_ = nullptr;
    HWND hint_ = nullptr;
    HFONT formFont_ = nullptr;
    HFONT listFont_ = nullptr;
    HBRUSH backgroundBrush_ = nullptr;
    ApplicationWindow application_;
    ResultListView archiveList_;
    ResultListView statusList_;
    int archiveHeight_ = 0;

    std::string dataFolder_;  // the settings file and the records (win32/data_folder.h)
    std::string settingsPath_;
    Settings settings_;
    bool firstActivationDone_ = false;
    bool closing_ = false;
    bool pickerShowing_ = false;     // the worker waits in its hand-off for the picker's answer
    bool closeAfterPicker_ = false;  // a close came while it showed: it comes again afterwards
    bool isNtPlatform_ = true;
    std::string mainTitle_;
    std::string openDialogFolder_;  // where the open dialog starts; the last folder given to it
    uint32_t lastDialogColour_ = 0;
    COLORREF customColours_[16];
    int archiveSortColumn_ = 0;
    int statusSortColumn_ = 0;

    // The sounds' MCI sender: used on the window thread and, for playing, on the check worker.
    WinMciSender mci_;
    UpdateCheck update_;
    WindowCalls calls_;
    MainWindowHost host_;
    CheckSession session_;
    CheckRequests requests_;
    RunControl control_;
    ProgressDisplay display_;
};

}  // namespace tarnel::win32
