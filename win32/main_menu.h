// The main window's menu bar and the lower list's popup menu, built from the menu tree, with
// the shortcut shown beside each caption and the check marks set from the window's state.
#pragma once

#include <windows.h>

#include <string>

namespace tarnel::win32 {

// The menu bar of the main window (four top menus). The caller gives it to its window.
HMENU BuildMainMenu();
// The popup menu of the lower list (a menu holding one submenu, whose handle TrackPopupMenu
// takes from PopupOf).
HMENU BuildStatusPopup();
HMENU PopupOf(HMENU popupHolder);

void SetMenuCheck(HMENU menu, int id, bool checked);
bool MenuChecked(HMENU menu, int id);
// An item's caption with its shortcut ("暂停\tCtrl+P").
void SetMenuCaption(HMENU menu, int id, const std::string& caption, const std::string& shortcut);
std::string MenuCaption(HMENU menu, int id);

}  // namespace tarnel::win32
