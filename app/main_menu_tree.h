// The main window's menu tree and the popup menu of the lower list, as data: every item's
// name, caption, command id and shortcut. The Windows program builds its menus from it, the
// shortcut keys are resolved with it, and the end-to-end test driver sends its command ids.
#pragma once

#include <optional>
#include <span>
#include <string>

namespace tarnel {

// Command ids of the menu items (WM_COMMAND). Fixed numbers: the test driver uses them.
enum MenuCommand : int {
    kCmdNone = 0,
    // File
    kCmdTest1 = 101,
    kCmdCheckSpecifik1 = 102,
    kCmdReCheckLast1 = 103,
    kCmdClearList1 = 104,
    kCmdPause1 = 105,
    kCmdSkipSFV1 = 106,
    kCmdStop1 = 107,
    kCmdHalt1 = 108,
    kCmdExit1 = 109,
    // Options
    kCmdRenameBadRars1 = 201,
    kCmdMakeDummyofBadRars1 = 202,
    kCmdTestSubfolders1 = 203,
    kCmdSkipKnownGoodFiles1 = 204,
    kCmdAutoColumn1 = 211,
    kCmdManualColumn1 = 212,
    kCmdBacktodefault1 = 221,
    kCmdBackground1 = 222,
    kCmdOKFiles1 = 223,
    kCmdBadFiles1 = 224,
    kCmdMissingFiles1 = 225,
    kCmdUsesounds1 = 231,
    kCmdBadWav1 = 232,
    kCmdMissingWav1 = 233,
    kCmdDoneWav1 = 234,
    kCmdPriorityIdle1 = 241,
    kCmdPriorityAIdle1 = 242,
    kCmdPriorityBNormal1 = 243,
    kCmdPriorityNormal1 = 244,
    kCmdDovelFolder1 = 251,
    kCmdDovelSpecifikinFolder1 = 252,
    kCmdCreateSFVinFolder1 = 253,
    kCmdCreateSpecifikSFVinFolder1 = 254,
    kCmdCheckSFVFile1 = 255,
    kCmdCheckSpecifikFiles1 = 256,
    kCmdShowETASpeed1 = 261,
    kCmdShowFileSize1 = 262,
    // Create options
    kCmdIncludeFileInfoInSFV1 = 301,
    kCmdIncludeNFOInSFV1 = 302,
    kCmdFileTypesToExclude1 = 303,
    kCmdSetDefaultSFVFileName1 = 304,
    kCmdListFilesCreated1 = 305,
    // About
    kCmdDisclaimer1 = 401,
    kCmdAbout1 = 402,
    kCmdCheckforupdate1 = 403,
    // The lower list's popup menu
    kCmdOpenfolder1 = 501,
    kCmdExplorefolder1 = 502,
    kCmdEditfile1 = 503,
    kCmdReCheckSFV1 = 504,
};

// Virtual-key codes of the shortcuts (the Windows numbers: letters are their capitals).
constexpr int kKeyF5 = 0x74;

struct MenuShortcut {
    int key = 0;  // 0: none
    bool ctrl = false;

    bool operator==(const MenuShortcut&) const = default;
};

// The text a menu shows for a shortcut: "Ctrl+T", "F5", "" for none.
std::string ShortcutText(const MenuShortcut& shortcut);

// One menu entry: a command item, a submenu (children not empty) or a separator (no caption).
struct MenuNode {
    const char* name;
    const char* caption;
    int id;
    MenuShortcut shortcut;
    std::span<const MenuNode> children;

    bool IsSeparator() const { return caption == nullptr; }
};

// The main menu's four top menus, and the popup menu of the lower list.
std::span<const MenuNode> MainMenuTree();
std::span<const MenuNode> StatusPopupTree();

// The node of a command id in either tree; nullptr when there is none.
const MenuNode* FindMenuNode(int id);

// The Pause1 item's shortcut for its state (tag 0 running, 1 paused): Ctrl+P, Ctrl+R.
MenuShortcut PauseShortcut(int pauseTag);

// The command a key press triggers. The popup menu of the lower list is asked first, and only
// while that list has the focus; then the main menu, in menu order. A shortcut matches only
// with exactly its modifiers. `pauseTag` gives the Pause1 item its current shortcut.
std::optional<int> ShortcutCommand(int key, bool ctrl, bool shift, bool alt, bool statusListFocused,
                                   int pauseTag);

}  // namespace tarnel
