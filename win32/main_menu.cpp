/*
 * Turns the menu tree into Win32 menus, then reads and changes their items by command id. Texts
 * are converted to UTF-16 on the way in and back on the way out. A submenu belongs to its parent
 * once appended, so destroying the outermost menu frees the whole structure.
 */
#include "win32/main_menu.h"

#include "app/main_menu_tree.h"
#include "platform/wide_text_win32.h"

namespace tarnel::win32 {

namespace {

std::string ItemText(const MenuNode& node) {
    const std::string shortcut = ShortcutText(node.shortcut);
    return shortcut.empty() ? std::string(node.caption) : std::string(node.caption) + "\t" + shortcut;
}

// Recurses into a node with children and fills the submenu before appending it. A node without
// children becomes a command, whose id later comes back in WM_COMMAND.
void AddNodes(HMENU menu, std::span<const MenuNode> nodes) {
    for (const MenuNode& node : nodes) {
        if (node.IsSeparator()) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        } else if (!node.children.empty()) {
            HMENU sub = CreatePopupMenu();
            AddNodes(sub, node.children);
            AppendMenuW(menu, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(sub),
                        WideFromEngine(node.caption).c_str());
        } else {
            AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(node.id),
                        WideFromEngine(ItemText(node)).c_str());
        }
    }
}

}  // namespace

HMENU BuildMainMenu() {
    HMENU bar = CreateMenu();
    AddNodes(bar, MainMenuTree());
    return bar;
}

HMENU BuildStatusPopup() {
    HMENU holder = CreateMenu();
    HMENU popup = CreatePopupMenu();
    AddNodes(popup, StatusPopupTree());
    // The holder's one item sits at position 0, where PopupOf looks for it; its empty caption is
    // not shown, as the popup is opened directly.
    AppendMenuW(holder, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup), L"");
    return holder;
}

HMENU PopupOf(HMENU popupHolder) { return GetSubMenu(popupHolder, 0); }

void SetMenuCheck(HMENU menu, int id, bool checked) {
    CheckMenuItem(menu, static_cast<UINT>(id), MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

bool MenuChecked(HMENU menu, int id) {
    return (GetMenuState(menu, static_cast<UINT>(id), MF_BYCOMMAND) & MF_CHECKED) != 0;
}

void SetMenuCaption(HMENU menu, int id, const std::string& caption, const std::string& shortcut) {
    std::wstring text = WideFromEngine(shortcut.empty() ? caption : caption + "\t" + shortcut);
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    // MIIM_STRING limits the change to the text, so the item's id and check mark stay.
    info.fMask = MIIM_STRING;
    info.dwTypeData = text.data();
    SetMenuItemInfoW(menu, static_cast<UINT>(id), FALSE, &info);
}

// The text includes the tab and shortcut if the item has them, and is cut at 255 characters.
std::string MenuCaption(HMENU menu, int id) {
    wchar_t text[256] = {};
    GetMenuStringW(menu, static_cast<UINT>(id), text, 256, MF_BYCOMMAND);
    return EngineFromWide(text);
}

}  // namespace tarnel::win32
