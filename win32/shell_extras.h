// The main window's entry points for the Explorer verbs, the sounds and the two text boxes of
// the menu "关于". Each is one call from a handler of the main window; the logic lives in
// app/shell_verbs.h, app/sounds.h and app/text_boxes.h. Everything here runs on the
// window thread.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "app/shell_verbs.h"

namespace tarnel {
struct Settings;
}

namespace tarnel::win32 {

// The verb item behind a menu command id; nullopt for any other command.
std::optional<ShellVerbItem> ShellVerbItemFor(int commandId);

// SyncShellVerbs with the six states of `settings`, the executable's path (all of it, whatever
// characters it holds) and the Windows registry (the user's own classes). nullopt when done,
// else the message to show in an error box.
std::optional<std::string> SyncShellVerbsNow(const Settings& settings);

// AssOnFolders1Click: for one of the six verb items, inverts its state and runs SyncShellVerbs;
// `handled` tells whether the command was one of them. The message to show, if any; the window
// then saves the settings in either case (when handled).
std::optional<std::string> AssOnFolders1Click(Settings& settings, int commandId, bool* handled);

// ChooseWave: the open dialog for a wave file, owned by `owner`. It starts in the folder of
// `wavePath` when that is set (and `dialogFolder`, the folder the window's open dialog starts in,
// becomes that folder), else where the dialog started last. A chosen file that exists becomes
// `wavePath` in its short form; a cancel leaves it. The caller saves the settings afterwards.
void ChooseWave(HWND owner, std::string& wavePath, std::string& dialogFolder);

// The two text boxes, owned by `owner` (the application's window).
void Disclaimer1Click(HWND owner);
void About1Click(HWND owner);

}  // namespace tarnel::win32
