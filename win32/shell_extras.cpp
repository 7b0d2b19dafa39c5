#include "win32/shell_extras.h"

#include <commdlg.h>

#include <vector>

#include "app/main_menu_tree.h"
#include "settings/settings.h"
#include "app/sounds.h"
#include "app/text_boxes.h"
#include "win32/my_registry.h"
#include "win32/text_window.h"

namespace tarnel::win32 {

std::string ProgramPath() {
    std::vector<char> path(MAX_PATH, '\0');
    for (int attempt = 0; attempt < 8; ++attempt) {
        const DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return std::string();
        if (length < path.size()) return std::string(path.data(), length);
        path.assign(path.size() * 2, '\0');  // cut short: try a larger buffer
    }
    return std::string();
}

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
    if (handled) *handled = item.has_value();
    if (!item) return std::nullopt;
    MyRegistry registry;
    return tarnel::AssOnFolders1Click(settings, *item, ProgramPath(), registry);
}

void ChooseWave(HWND owner, std::string& wavePath, std::string& dialogFolder) {
    if (const std::optional<std::string> folder = WaveDialogStartFolder(wavePath)) dialogFolder = *folder;
    std::vector<char> file(32768, '\0');
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = kWaveDialogFilter;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrInitialDir = dialogFolder.empty() ? nullptr : dialogFolder.c_str();
    dialog.lpstrDefExt = kWaveDialogDefaultExtension;
    dialog.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER;
    std::optional<std::string> chosen;
    if (GetOpenFileNameA(&dialog)) chosen = std::string(file.data());
    ChooseWaveAnswer(wavePath, chosen);
}

void Disclaimer1Click(HWND owner) { ShowTextWindow(owner, DisclaimerText(), kDisclaimerTitle); }

void About1Click(HWND owner) { ShowTextWindow(owner, AboutBoxText(), kAboutTitle); }

}  // namespace tarnel::win32
