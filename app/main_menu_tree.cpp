/*
 * Holds both menus as constant arrays joined by spans and answers questions about them by walking
 * depth first. Each child array is defined above the array that refers to it. The arrays live as
 * long as the program, so the spans and node pointers handed out stay valid. Nothing here changes
 * at run time: the pause state arrives as an argument with each shortcut question.
 */
#include "app/main_menu_tree.h"

#include <array>

namespace tarnel {

namespace {

// The letter is stored as its character code and must be a capital to equal a virtual-key code:
// Ctrl('T') has key 84.
constexpr MenuShortcut Ctrl(char letter) { return {letter, true}; }
constexpr MenuShortcut kNoKey{};
// The null caption is what marks a separator. Its id is kCmdNone, the same as a submenu's, so an
// id alone does not tell the two apart.
constexpr MenuNode Separator() { return {"-", nullptr, kCmdNone, kNoKey, {}}; }
constexpr MenuNode Item(const char* name, const char* caption, int id, MenuShortcut key = kNoKey) {
    return {name, caption, id, key, {}};
}
// `children` must not be empty, because the walks recognise a submenu by that alone. The span
// refers to the array without copying it, so the array has to outlive the node.
constexpr MenuNode Submenu(const char* name, const char* caption, std::span<const MenuNode> children) {
    return {name, caption, kCmdNone, kNoKey, children};
}

// Pause1's key in this table is not the one FindShortcut compares: that comes from PauseShortcut.
// A change of the key has to be made in both places.
constexpr std::array kFileMenu{
    Item("Test1", "检查 SFV", kCmdTest1, Ctrl('T')),
    Item("CheckSpecifik1", "检查指定", kCmdCheckSpecifik1),
    Item("ReCheckLast1", "重新检查上一个", kCmdReCheckLast1, {kKeyF5, false}),
    Item("ClearList1", "清除列表", kCmdClearList1, Ctrl('C')),
    Separator(),
    Item("Pause1", "暂停", kCmdPause1, Ctrl('P')),
    Item("SkipSFV1", "跳过 SFV", kCmdSkipSFV1, Ctrl('S')),
    Item("Stop1", "放弃测试", kCmdStop1, Ctrl('A')),
    Item("Halt1", "!中断!", kCmdHalt1, Ctrl('H')),
    Separator(),
    Item("Exit1", "退出", kCmdExit1, Ctrl('Q')),
};

constexpr std::array kColumnMenu{
    Item("AutoColumn1", "自动", kCmdAutoColumn1),
    Item("ManualColumn1", "手动", kCmdManualColumn1),
};

constexpr std::array kColorsMenu{
    Item("Backtodefault1", "返回为默认", kCmdBacktodefault1),
    Separator(),
    Item("Background1", "背景", kCmdBackground1),
    Item("OKFiles1", "“好”的文件", kCmdOKFiles1),
    Item("BadFiles1", "“坏”的文件", kCmdBadFiles1),
    Item("MissingFiles1", "“缺少”的文件", kCmdMissingFiles1),
};

constexpr std::array kSoundsMenu{
    Item("Usesounds1", "使用声音", kCmdUsesounds1), Separator(),
    Item("BadWav1", "“坏”的 Wav", kCmdBadWav1),     Item("MissingWav1", "“缺少”的 Wav", kCmdMissingWav1),
    Item("DoneWav1", "“完成”的 Wav", kCmdDoneWav1),
};

constexpr std::array kPriorityMenu{
    Item("PriorityIdle1", "空闲", kCmdPriorityIdle1),
    Item("PriorityAIdle1", "上方空闲", kCmdPriorityAIdle1),
    Item("PriorityBNormal1", "下方普通", kCmdPriorityBNormal1),
    Item("PriorityNormal1", "标准", kCmdPriorityNormal1),
};

constexpr std::array kFolderVerbMenu{
    Item("DovelFolder1", "SFV 检查文件夹", kCmdDovelFolder1),
    Item("DovelSpecifikinFolder1", "在文件夹中检查 指定的 SFV", kCmdDovelSpecifikinFolder1),
    Item("CreateSFVinFolder1", "在文件夹中创建 SFV", kCmdCreateSFVinFolder1),
    Item("CreateSpecifikSFVinFolder1", "在文件夹中创建指定的 SFV", kCmdCreateSpecifikSFVinFolder1),
};

constexpr std::array kFileVerbMenu{
    Item("CheckSFVFile1", "检查 SFV 文件", kCmdCheckSFVFile1),
    Item("CheckSpecifikFiles1", "检查指定的文件", kCmdCheckSpecifikFiles1),
};

// Adds a further level: the folder verbs sit under Options1, Setassociations1 and AssOnFolders1,
// which is why the lookups recurse.
constexpr std::array kAssociationsMenu{
    Submenu("AssOnFolders1", "文件夹", kFolderVerbMenu),
    Submenu("AssOnFile1", "SFV 文件", kFileVerbMenu),
};

constexpr std::array kMiscMenu{
    Item("ShowETASpeed1", "显示 ETA/速度", kCmdShowETASpeed1),
    Item("ShowFileSize1", "显示文件大小", kCmdShowFileSize1),
};

constexpr std::array kOptionsMenu{
    Item("RenameBadRars1", "重命名坏的 Rar 文件", kCmdRenameBadRars1),
    Item("MakeDummyofBadRars1", "建立坏 Rar 文件的虚设", kCmdMakeDummyofBadRars1),
    Item("TestSubfolders1", "检查子文件夹", kCmdTestSubfolders1),
    Item("SkipKnownGoodFiles1", "跳过已知好的文件", kCmdSkipKnownGoodFiles1),
    Separator(),
    Submenu("ColumnS1", "重新调整列的大小", kColumnMenu),
    Submenu("Colors1", "颜色", kColorsMenu),
    Submenu("Sounds1", "声音", kSoundsMenu),
    Submenu("SetPriority1", "设置属性", kPriorityMenu),
    Submenu("Setassociations1", "设置关联", kAssociationsMenu),
    Submenu("Misc1", "杂项", kMiscMenu),
};

constexpr std::array kCreateOptionsMenu{
    Item("IncludeFileInfoInSFV1", "在 SFV 中包括文件信息", kCmdIncludeFileInfoInSFV1),
    Item("IncludeNFOInSFV1", "在 SFV 中包括 NFO", kCmdIncludeNFOInSFV1),
    Item("FileTypesToExclude1", "要排除的文件类型", kCmdFileTypesToExclude1),
    Item("SetDefaultSFVFileName1", "设置默认 SFV 文件名称", kCmdSetDefaultSFVFileName1),
    Item("ListFilesCreated1", "列出创建的文件", kCmdListFilesCreated1),
};

constexpr std::array kAboutMenu{
    Item("Disclaimer1", "免责声明", kCmdDisclaimer1),
    Item("About1", "关于", kCmdAbout1),
    Separator(),
    Item("Checkforupdate1", "检查更新", kCmdCheckforupdate1),
};

// The order here and in the child arrays is also the search order for shortcuts. At present the
// main menu's shortcuts all sit in kFileMenu.
constexpr std::array kMainMenu{
    Submenu("File1", "文件", kFileMenu),
    Submenu("Options1", "选项", kOptionsMenu),
    Submenu("CreateOptions1", "创建选项", kCreateOptionsMenu),
    Submenu("AboutM", "关于", kAboutMenu),
};

// Ctrl+R is also Pause1's key while paused. With the lower list focused it gives kCmdReCheckSFV1
// (504), otherwise the paused Pause1 (105).
constexpr std::array kStatusPopup{
    Item("Openfolder1", "打开文件夹", kCmdOpenfolder1, Ctrl('O')),
    Item("Explorefolder1", "浏览文件夹", kCmdExplorefolder1, Ctrl('X')),
    Item("Editfile1", "编辑 sfv 文件", kCmdEditfile1, Ctrl('E')),
    Item("ReCheckSFV1", "重新检查文件", kCmdReCheckSFV1, Ctrl('R')),
};

// Submenus are entered but not compared, and separators are skipped, so looking up kCmdNone gives
// nullptr instead of the first entry with id 0.
const MenuNode* FindIn(std::span<const MenuNode> nodes, int id) {
    for (const MenuNode& node : nodes) {
        if (!node.children.empty()) {
            if (const MenuNode* found = FindIn(node.children, id)) return found;
        } else if (!node.IsSeparator() && node.id == id) {
            return &node;
        }
    }
    return nullptr;
}

// The first item in menu order whose shortcut is `shortcut`; Pause1's comes from its state.
std::optional<int> FindShortcut(std::span<const MenuNode> nodes, const MenuShortcut& shortcut, int pauseTag) {
    for (const MenuNode& node : nodes) {
        if (!node.children.empty()) {
            // A match inside the submenu ends the search; without one the walk goes on with the
            // next sibling.
            if (const std::optional<int> found = FindShortcut(node.children, shortcut, pauseTag))
                return found;
            continue;
        }
        if (node.IsSeparator()) continue;
        const MenuShortcut own = node.id == kCmdPause1 ? PauseShortcut(pauseTag) : node.shortcut;
        // Items without a shortcut hold {0, false}. Without the test for 0, a press reported as
        // key 0 without Ctrl would trigger the first of them, CheckSpecifik1.
        if (own.key != 0 && own == shortcut) return node.id;
    }
    return std::nullopt;
}

}  // namespace

std::string ShortcutText(const MenuShortcut& shortcut) {
    if (shortcut.key == 0) return std::string();
    constexpr int kKeyF1 = 0x70;
    constexpr int kKeyF12 = 0x7B;
    // F5 is 0x74, giving 0x74 - 0x70 + 1 = 5. Letters must arrive as capitals, because a
    // lower-case 'p' has the code 0x70 and would read as F1.
    if (shortcut.key >= kKeyF1 && shortcut.key <= kKeyF12)
        return "F" + std::to_string(shortcut.key - kKeyF1 + 1);
    std::string text = shortcut.ctrl ? "Ctrl+" : "";
    text.push_back(static_cast<char>(shortcut.key));
    return text;
}

std::span<const MenuNode> MainMenuTree() { return kMainMenu; }
std::span<const MenuNode> StatusPopupTree() { return kStatusPopup; }

// The popup's ids are found by the second search, after the whole main menu has been walked
// without a match.
const MenuNode* FindMenuNode(int id) {
    if (const MenuNode* found = FindIn(kMainMenu, id)) return found;
    return FindIn(kStatusPopup, id);
}

// Any tag other than 0 counts as paused.
MenuShortcut PauseShortcut(int pauseTag) { return pauseTag == 0 ? Ctrl('P') : Ctrl('R'); }

std::optional<int> ShortcutCommand(int key, bool ctrl, bool shift, bool alt, bool statusListFocused,
                                   int pauseTag) {
    // MenuShortcut has no field for Shift or Alt, so they are refused here; otherwise Ctrl+Shift+T
    // would match Test1.
    if (shift || alt) return std::nullopt;
    const MenuShortcut pressed{key, ctrl};
    if (statusListFocused) {
        // A miss in the popup falls through to the main menu, so Ctrl+T still gives kCmdTest1
        // while the list has the focus.
        if (const std::optional<int> found = FindShortcut(kStatusPopup, pressed, pauseTag)) return found;
    }
    return FindShortcut(kMainMenu, pressed, pauseTag);
}

}  // namespace tarnel
