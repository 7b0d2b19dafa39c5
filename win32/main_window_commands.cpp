// The main window's menu commands: the File menu's are dispatched to the check and run
// handlers, the option menus change a setting, show it in the menus, hand it to the check
// session and save the settings file.
#include <windows.h>
// After windows.h, which it needs.
#include <commdlg.h>

#include <utility>

#include "app/main_menu_tree.h"
#include "app/sounds.h"
#include "win32/input_box.h"
#include "win32/main_menu.h"
#include "win32/main_window.h"
#include "win32/shell_extras.h"
#include "win32/window_basics.h"

namespace tarnel::win32 {

namespace {

// Pairs a menu command with a pointer to a bool member of Settings, so that one loop can read or
// flip any such option through settings_.*item.value. A new option then needs a table row instead
// of code of its own.
struct CheckItem {
    int id;
    bool Settings::*value;
};

// The menu items whose check mark shows a boolean setting.
constexpr CheckItem kCheckItems[] = {
    {kCmdRenameBadRars1, &Settings::RenameBadRars1},
    {kCmdMakeDummyofBadRars1, &Settings::MakeDummyofBadRars1},
    {kCmdTestSubfolders1, &Settings::TestSubfolders1},
    {kCmdSkipKnownGoodFiles1, &Settings::SkipKnownGoodFiles1},
    {kCmdUsesounds1, &Settings::SoundsOn},
    {kCmdAutoColumn1, &Settings::AutoColumnResize},
    {kCmdShowETASpeed1, &Settings::ShowETASpeed1},
    {kCmdShowFileSize1, &Settings::ShowColumnFSize},
    {kCmdDovelFolder1, &Settings::DovelFolder1},
    {kCmdDovelSpecifikinFolder1, &Settings::DovelSpecifikinFolder1},
    {kCmdCreateSFVinFolder1, &Settings::CreateSFVinFolder1},
    {kCmdCreateSpecifikSFVinFolder1, &Settings::CreateSpecifikSFVinFolder1},
    {kCmdCheckSFVFile1, &Settings::CheckSFVFile1},
    {kCmdCheckSpecifikFiles1, &Settings::CheckSpecifikFiles1},
    {kCmdIncludeFileInfoInSFV1, &Settings::IncludeFileInfoInSFV1},
    {kCmdIncludeNFOInSFV1, &Settings::IncludeNFOInSFV1},
    {kCmdListFilesCreated1, &Settings::ListFilesCreated1},
};

// The items that only toggle their own setting.
constexpr CheckItem kToggleItems[] = {
    {kCmdTestSubfolders1, &Settings::TestSubfolders1},
    {kCmdSkipKnownGoodFiles1, &Settings::SkipKnownGoodFiles1},
    {kCmdShowETASpeed1, &Settings::ShowETASpeed1},
    {kCmdIncludeFileInfoInSFV1, &Settings::IncludeFileInfoInSFV1},
    {kCmdListFilesCreated1, &Settings::ListFilesCreated1},
};

// The position in this array is the priority level, 0 for kCmdPriorityIdle1 up to 3 for
// kCmdPriorityNormal1. OnCommand passes the index on and SyncMenuChecks compares it with
// settings_.ThreadPriority, both counting to 4, so a reordering would change what a stored level
// means.
constexpr int kPriorityItems[] = {kCmdPriorityIdle1, kCmdPriorityAIdle1, kCmdPriorityBNormal1,
                                  kCmdPriorityNormal1};

constexpr std::pair<int, ListColorItem> kColourItems[] = {
    {kCmdBackground1, ListColorItem::Background},
    {kCmdOKFiles1, ListColorItem::Good},
    {kCmdBadFiles1, ListColorItem::Bad},
    {kCmdMissingFiles1, ListColorItem::Missing},
};

}  // namespace

// Looks the id up in kHandlers first, then among the wave, shell and toggle items, each of which
// returns on a match. The priority, colour and list row commands are compared last, and an id that
// matches nothing has no effect.
void MainWindow::OnCommand(int id) {
    if (closing_) return;
    using Handler = void (MainWindow::*)();
    struct Entry {
        int id;
        Handler handler;
    };
    // Holds the commands that need a method of their own. An option whose change has further
    // effects belongs here and not in kToggleItems: kCmdShowFileSize1 must also rearrange the
    // list's columns. Since a match returns, an id listed in both would never reach the toggle
    // loop.
    static constexpr Entry kHandlers[] = {
        {kCmdTest1, &MainWindow::Test1Click},
        {kCmdCheckSpecifik1, &MainWindow::CheckSpecifik1Click},
        {kCmdReCheckLast1, &MainWindow::ReCheckLast1Click},
        {kCmdClearList1, &MainWindow::ClearList1Click},
        {kCmdPause1, &MainWindow::Pause1Click},
        {kCmdSkipSFV1, &MainWindow::SkipSFV1Click},
        {kCmdStop1, &MainWindow::Stop1Click},
        {kCmdHalt1, &MainWindow::Halt1Click},
        {kCmdExit1, &MainWindow::Exit1Click},
        {kCmdRenameBadRars1, &MainWindow::RenameBadRars1Click},
        {kCmdMakeDummyofBadRars1, &MainWindow::MakeDummyofBadRars1Click},
        {kCmdAutoColumn1, &MainWindow::AutoColumn1Click},
        {kCmdManualColumn1, &MainWindow::ManualColumn1Click},
        {kCmdBacktodefault1, &MainWindow::Backtodefault1Click},
        {kCmdShowFileSize1, &MainWindow::ShowFileSize1Click},
        {kCmdIncludeNFOInSFV1, &MainWindow::IncludeNFOInSFV1Click},
        {kCmdFileTypesToExclude1, &MainWindow::FileTypesToExclude1Click},
        {kCmdSetDefaultSFVFileName1, &MainWindow::SetDefaultSFVFileName1Click},
        {kCmdUsesounds1, &MainWindow::Usesounds1Click},
        {kCmdDisclaimer1, &MainWindow::Disclaimer1Click},
        {kCmdAbout1, &MainWindow::About1Click},
        {kCmdCheckforupdate1, &MainWindow::Checkforupdate1Click},
    };
    for (const Entry& entry : kHandlers) {
        if (entry.id != id) continue;
        (this->*entry.handler)();
        return;
    }
    // The three wave items share one handler; the settings field passed by reference decides which
    // path is changed.
    if (id == kCmdBadWav1) return ChooseWaveClick(settings_.WavBad);
    if (id == kCmdMissingWav1) return ChooseWaveClick(settings_.WavMissing);
    if (id == kCmdDoneWav1) return ChooseWaveClick(settings_.WavDone);
    if (ShellVerbItemFor(id)) return AssOnFolders1Click(id);
    for (const CheckItem& item : kToggleItems) {
        if (item.id == id) {
            settings_.*item.value = !(settings_.*item.value);
            SettingsChanged();
            return;
        }
    }
    for (int level = 0; level < 4; ++level) {
        if (kPriorityItems[level] == id) PriorityClick(level);
    }
    for (const auto& [colourId, item] : kColourItems) {
        if (colourId == id) Background1Click(item);
    }
    // Openfolder1Click gets the id as its sender and chooses the action for the selected status
    // row by it.
    if (id == kCmdOpenfolder1 || id == kCmdExplorefolder1 || id == kCmdEditfile1 || id == kCmdReCheckSFV1) {
        Openfolder1Click(id);
    }
}

void MainWindow::RenameBadRars1Click() {
    // The tarnel:: prefix is needed: inside this class the bare name finds the member itself,
    // which takes no arguments, and not the free function that changes the settings.
    tarnel::RenameBadRars1Click(settings_);
    SettingsChanged();
}

void MainWindow::MakeDummyofBadRars1Click() {
    tarnel::MakeDummyofBadRars1Click(settings_);
    SettingsChanged();
}

void MainWindow::AutoColumn1Click() {
    // Set and not flipped, so choosing the item twice leaves it on. ManualColumn1Click clears the
    // same flag.
    settings_.AutoColumnResize = true;  // the columns follow at the next resize
    SettingsChanged();
}

void MainWindow::ManualColumn1Click() {
    settings_.AutoColumnResize = false;
    SettingsChanged();
}

// Redraws the marks of all these items from settings_, so a handler need not know which of them
// its change touches. Manual columns has no setting of its own and shows the opposite of
// AutoColumnResize. With ThreadPriority 2 only kCmdPriorityBNormal1 is marked; a value outside 0
// to 3 marks none of the four.
void MainWindow::SyncMenuChecks() {
    for (const CheckItem& item : kCheckItems) SetMenuCheck(menu_, item.id, settings_.*item.value);
    SetMenuCheck(menu_, kCmdManualColumn1, !settings_.AutoColumnResize);
    for (int level = 0; level < 4; ++level) {
        SetMenuCheck(menu_, kPriorityItems[level], settings_.ThreadPriority == level);
    }
}

// The common last step of a settings change, called once settings_ holds its new values. Saving
// comes last because it may stop at an error box; the session and the menu are up to date by then.
void MainWindow::SettingsChanged() {
    ApplyToSession(settings_, session_);
    SyncMenuChecks();
    SaveAllSettings();
}

// Saves the window's place and the column widths along with the options, reading them afresh on
// each call, so any saved option also records the present layout.
void MainWindow::SaveAllSettings() {
    RECT frame{};
    // If the frame cannot be read, the bounds already in settings_ are kept. Width and height are
    // differences of edges: left 100 and right 900 are stored as left 100 and width 800.
    if (GetWindowRect(window_, &frame)) {
        settings_.MainWindow.top = frame.top;
        settings_.MainWindow.left = frame.left;
        settings_.MainWindow.width = frame.right - frame.left;
        settings_.MainWindow.height = frame.bottom - frame.top;
    }
    // Lets SaveSettings ask for a column's width by list and tag without knowing the window's list
    // controls.
    const ColumnWidthFn widths = [this](ResultList list, int tag) {
        return (list == ResultList::ArchiveList ? archiveList_ : statusList_).GetColumnWidth(tag);
    };
    std::string message;
    if (!SaveSettings(settingsPath_, settings_, widths, &message)) ShowErrorBox(message);
}

void MainWindow::PriorityClick(int level) {
    PriorityItemClick(settings_, level);
    SettingsChanged();  // a running worker gets the level at once
}

void MainWindow::Usesounds1Click() {
    // Saves the flipped option, then opens or closes the sounds; opening with no wave file set
    // turns the option off again, which the menu then shows.
    tarnel::Usesounds1Click(settings_, ProgramPath(), mci_, [this] { SettingsChanged(); });
    // Needed a second time: the callback above applied the option before the sounds were opened,
    // so it could not yet show an option turned off afterwards.
    ApplyToSession(settings_, session_);
    SyncMenuChecks();
}

// wavePath refers to a field of settings_, so a newly chosen path is part of what SaveAllSettings
// writes.
void MainWindow::ChooseWaveClick(std::string& wavePath) {
    ChooseWave(window_, wavePath, openDialogFolder_);
    SaveAllSettings();  // also after a cancel
}

void MainWindow::AssOnFolders1Click(int id) {
    bool handled = false;
    // The error text and the handled flag are looked at separately: an error is shown whether or
    // not the item was handled, and the settings are applied and saved only when it was.
    if (const std::optional<std::string> error = tarnel::win32::AssOnFolders1Click(settings_, id, &handled)) {
        ShowErrorBox(*error);
    }
    if (handled) SettingsChanged();
}

void MainWindow::Disclaimer1Click() { tarnel::win32::Disclaimer1Click(application_.Handle()); }

void MainWindow::About1Click() { tarnel::win32::About1Click(application_.Handle()); }

void MainWindow::Checkforupdate1Click() { update_.Checkforupdate1Click(window_); }

void MainWindow::Background1Click(ListColorItem item) {
    CHOOSECOLORW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = window_;
    // CC_RGBINIT makes the dialog start from this colour, the last one confirmed for any of the
    // four items. It is updated only after OK, so a cancel leaves it alone.
    dialog.rgbResult = lastDialogColour_;
    // The dialog reads its custom colours from this array and writes them back, so the member
    // carries them from one showing to the next.
    dialog.lpCustColors = customColours_;
    dialog.Flags = CC_RGBINIT | CC_SOLIDCOLOR;
    std::optional<ColorDialogAnswer> answer;
    if (ChooseColorW(&dialog)) {
        lastDialogColour_ = dialog.rgbResult;
        ColorDialogAnswer chosen;
        chosen.chosen = dialog.rgbResult;
        // The high byte of a colour value is zero, so 0xFFFFFFFF cannot be a picked colour; a
        // first slot that holds it is left out of the answer.
        if (customColours_[0] != 0xFFFFFFFF) chosen.firstCustom = customColours_[0];
        answer = chosen;
    }
    // After a cancel the answer is empty and is still handed over; a false result ends here, with
    // no repaint and no save.
    if (!tarnel::Background1Click(settings_, item, answer)) return;
    ApplyListBackgrounds();
    SettingsChanged();
}

void MainWindow::Backtodefault1Click() {
    tarnel::Backtodefault1Click(settings_);
    ApplyListBackgrounds();
    SettingsChanged();
}

void MainWindow::ShowFileSize1Click() {
    settings_.ShowColumnFSize = !settings_.ShowColumnFSize;
    // The column is shown or hidden and the form laid out again before SettingsChanged, because
    // saving reads the column widths from the lists.
    ShowSizeColumn(archiveList_, settings_.ShowColumnFSize, settings_.AColumnOrder);
    FormResize();
    SettingsChanged();
}

void MainWindow::IncludeNFOInSFV1Click() {
    settings_.IncludeNFOInSFV1 = !settings_.IncludeNFOInSFV1;
    // Only turning the option on asks for a file. The dialog's answer, empty after a cancel, is
    // worked into the settings before they are applied, shown in the menu and saved.
    if (settings_.IncludeNFOInSFV1) IncludeNfoFileChosen(settings_, OpenDialog({}, {}));
    SettingsChanged();
}

void MainWindow::FileTypesToExclude1Click() {
    const InputPrompt prompt = ExcludeTypesPrompt(settings_);
    // The prompt's preset comes from the current settings; a false result from ExcludeTypesAnswer
    // means nothing is applied or saved.
    if (ExcludeTypesAnswer(settings_, RunInputBox(window_, prompt.title, prompt.message, prompt.preset))) {
        SettingsChanged();
    }
}

void MainWindow::SetDefaultSFVFileName1Click() {
    const InputPrompt prompt = DefaultFileNamePrompt(settings_);
    if (DefaultFileNameAnswer(settings_, RunInputBox(window_, prompt.title, prompt.message, prompt.preset))) {
        SettingsChanged();
    }
}

}  // namespace tarnel::win32
