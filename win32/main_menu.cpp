#include "win32/main_menu.h"

#include "app/main_menu_tree.h"

namespace tarnel::win32 {

namespace {

std::string ItemText(const MenuNode& node) {
    const std::string shortcut = ShortcutText(node.shortcut);
    return shortcut.empty() ? std::string(node.caption) : std::string(node.caption) + "\t" + shortcut;
}

void AddNodes(HMENU menu, std::span<const MenuNode> nodes) {
    for (const MenuNode& node : nodes) {
        if (node.IsSeparator()) {
            AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        } else if (!node.children.empty()) {
            HMENU sub = CreatePopupMenu();
            AddNodes(sub, node.children);
            AppendMenuA(menu, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(sub), node.caption);
        } else {
            AppendMenuA(menu, MF_STRING, static_cast<UINT_PTR>(node.id), ItemText(node).c_str());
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
    AppendMenuA(holder, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup), "");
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
    const std::string text = shortcut.empty() ? caption : caption + "\t" + shortcut;
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STRING;
    info.dwTypeData = const_cast<char*>(text.c_str());
    SetMenuItemInfoA(menu, static_cast<UINT>(id), FALSE, &info);
}

std::string MenuCaption(HMENU menu, int id) {
    char text[256] = {};
    GetMenuStringA(menu, static_cast<UINT>(id), text, sizeof text, MF_BYCOMMAND);
    return text;
}

}  // namespace tarnel::win32
