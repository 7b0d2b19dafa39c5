/*
 * Connects menu commands of the main window to the shared application logic, supplying the Windows
 * parts it needs: a registry object, the program's path, an open dialog and a modal text window.
 * Command ids are first mapped to verb items, and an id with no item stops there, before the
 * registry or settings are touched. Nothing is kept here between calls; results go back through
 * return values and reference parameters.
 */
#include "win32/shell_extras.h"

#include "app/main_menu_tree.h"
#include "app/sounds.h"
#include "app/text_boxes.h"
#include "settings/settings.h"
#include "win32/my_registry.h"
#include "win32/text_window.h"
#include "win32/window_basics.h"

namespace tarnel::win32 {

std::optional<ShellVerbItem> ShellVerbItemFor(int commandId) {
    switch (commandId) {
        case kCmdDovelFolder1:
            return ShellVerbItem::DovelFolder1;
        case kCmdDovelSpecifikinFolder1:
            return ShellVerbItem::DovelSpecifikinFolder1;
        case kCmdCreateSFVinFolder1:
            return ShellVerbItem::CreateSFVinFolder1;
        case kCmdCreateSpecifikSFVinFolder1:
            return ShellVerbItem::CreateSpecifikSFVinFolder1;
        case kCmdCheckSFVFile1:
            return ShellVerbItem::CheckSFVFile1;
        case kCmdCheckSpecifikFiles1:
            return ShellVerbItem::CheckSpecifikFiles1;
        default:
            return std::nullopt;
    }
}

std::optional<std::string> SyncShellVerbsNow(const Settings& settings) {
    MyRegistry registry;
    return SyncShellVerbs(ShellVerbStatesOf(settings), ProgramPath(), registry);
}

std::optional<std::string> AssOnFolders1Click(Settings& settings, int commandId, bool* handled) {
    const std::optional<ShellVerbItem> item = ShellVerbItemFor(commandId);
    // Set before the early return, because nullopt alone is ambiguous: with false the command was
    // not a verb item, with true it succeeded.
    if (handled) *handled = item.has_value();
    if (!item) return std::nullopt;
    MyRegistry registry;
    return tarnel::AssOnFolders1Click(settings, *item, ProgramPath(), registry);
}

void ChooseWave(HWND owner, std::string& wavePath, std::string& dialogFolder) {
    // Happens before the dialog runs, so dialogFolder stays changed even after a cancel.
    if (const std::optional<std::string> folder = WaveDialogStartFolder(wavePath)) dialogFolder = *folder;
    OpenDialogRequest request;
    request.owner = owner;
    // The explicit size keeps embedded nulls, where a scan for the length would stop at the first.
    request.filter = std::string_view(kWaveDialogFilter, sizeof kWaveDialogFilter);
    request.defaultExtension = kWaveDialogDefaultExtension;
    request.initialFolder = dialogFolder;
    const std::optional<std::string> chosen = RunOpenDialog(request);
    // Also called after a cancel, with chosen empty.
    ChooseWaveAnswer(wavePath, chosen);
}

void Disclaimer1Click(HWND owner) { ShowTextWindow(owner, DisclaimerText(), kDisclaimerTitle); }

void About1Click(HWND owner) { ShowTextWindow(owner, AboutBoxText(), kAboutTitle); }

}  // namespace tarnel::win32
