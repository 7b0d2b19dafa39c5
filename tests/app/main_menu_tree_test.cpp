/*
 * Checks the menu tables and the keyboard lookup built on them. The first test walks both trees
 * and looks up each id it gathered, the second pins captions and order, and the last two go
 * through ShortcutText and ShortcutCommand. A pause tag is passed in by the tests, since it
 * decides which letter Pause1 answers to.
 */
#include "app/main_menu_tree.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tarnel {
namespace {

// Walks the tree depth first. A node with children must carry kCmdNone, since it only opens a
// submenu; separators add nothing. The ids go into a multiset so that a repeated one survives to
// be counted.
void CollectIds(std::span<const MenuNode> nodes, std::multiset<int>& ids) {
    for (const MenuNode& node : nodes) {
        if (!node.children.empty()) {
            EXPECT_EQ(kCmdNone, node.id) << node.name;
            CollectIds(node.children, ids);
        } else if (!node.IsSeparator()) {
            ids.insert(node.id);
        }
    }
}

// Both trees share one id space, so they are collected together before counting. A leaf left at
// kCmdNone would be collected too, and would then fail the lookup, which has to give null for
// kCmdNone.
TEST(MainMenuTree, EveryCommandHasOneUniqueIdAndIsFound) {
    std::multiset<int> ids;
    CollectIds(MainMenuTree(), ids);
    CollectIds(StatusPopupTree(), ids);
    EXPECT_EQ(48u, ids.size());
    for (const int id : ids) {
        EXPECT_EQ(1u, ids.count(id)) << id;
        const MenuNode* node = FindMenuNode(id);
        // Has to stop the test here, because the next line dereferences node.
        ASSERT_NE(nullptr, node) << id;
        EXPECT_EQ(id, node->id);
    }
    EXPECT_EQ(nullptr, FindMenuNode(kCmdNone));
    EXPECT_EQ(nullptr, FindMenuNode(999));
}

TEST(MainMenuTree, TopMenusAndFileMenuInOrder) {
    const std::span<const MenuNode> top = MainMenuTree();
    ASSERT_EQ(4u, top.size());
    EXPECT_STREQ("文件", top[0].caption);
    EXPECT_STREQ("选项", top[1].caption);
    EXPECT_STREQ("创建选项", top[2].caption);
    EXPECT_STREQ("关于", top[3].caption);
    const char* const fileNames[] = {"Test1",  "CheckSpecifik1", "ReCheckLast1", "ClearList1", "-",
                                     "Pause1", "SkipSFV1",       "Stop1",        "Halt1",      "-",
                                     "Exit1"};
    // The sizes must agree before the loop indexes both arrays.
    ASSERT_EQ(std::size(fileNames), top[0].children.size());
    for (size_t i = 0; i < std::size(fileNames); ++i) EXPECT_STREQ(fileNames[i], top[0].children[i].name);
}

TEST(ShortcutText, NamesCtrlLettersAndFunctionKeys) {
    EXPECT_EQ("Ctrl+T", ShortcutText({'T', true}));
    EXPECT_EQ("F5", ShortcutText({kKeyF5, false}));
    EXPECT_EQ("", ShortcutText({}));
    EXPECT_EQ("Ctrl+R", ShortcutText(PauseShortcut(1)));
    EXPECT_EQ("Ctrl+P", ShortcutText(PauseShortcut(0)));
}

// A row's focus flag brings the status popup's shortcuts into play, ahead of the main menu's.
// Ctrl+R shows all the outcomes: kCmdReCheckSFV1 with the list focused, kCmdPause1 without focus
// at tag 1, and no command without focus at tag 0.
TEST(ShortcutCommand, ResolvesKeysByFocusAndPauseState) {
    struct Case {
        int key;
        bool ctrl, shift, alt;
        bool statusFocused;
        int pauseTag;
        int command;  // kCmdNone: no command
    };
    const Case cases[] = {
        {'T', true, false, false, false, 0, kCmdTest1},
        {kKeyF5, false, false, false, false, 0, kCmdReCheckLast1},
        {kKeyF5, true, false, false, false, 0, kCmdNone},  // modifiers must match exactly
        {'T', true, true, false, false, 0, kCmdNone},
        {'T', true, false, true, false, 0, kCmdNone},
        {'T', false, false, false, false, 0, kCmdNone},
        {'C', true, false, false, false, 0, kCmdClearList1},
        {'P', true, false, false, false, 0, kCmdPause1},
        {'P', true, false, false, false, 1, kCmdNone},  // paused, Pause1 answers Ctrl+R
        {'R', true, false, false, false, 1, kCmdPause1},
        {'R', true, false, false, false, 0, kCmdNone},
        {'R', true, false, false, true, 0, kCmdReCheckSFV1},
        {'R', true, false, false, true, 1, kCmdReCheckSFV1},  // the focused list's popup comes first
        {'S', true, false, false, false, 0, kCmdSkipSFV1},
        {'A', true, false, false, false, 0, kCmdStop1},
        {'H', true, false, false, false, 0, kCmdHalt1},
        {'Q', true, false, false, false, 0, kCmdExit1},
        {'O', true, false, false, true, 0, kCmdOpenfolder1},
        {'O', true, false, false, false, 0, kCmdNone},  // the popup needs its list focused
        {'X', true, false, false, true, 0, kCmdExplorefolder1},
        {'E', true, false, false, true, 0, kCmdEditfile1},
        {'T', true, false, false, true, 0, kCmdTest1},  // the main menu still answers
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, static_cast<char>(c.key)) + (c.ctrl ? " ctrl" : "") +
                     (c.statusFocused ? " status focused" : "") + " pause " + std::to_string(c.pauseTag));
        const std::optional<int> command =
            ShortcutCommand(c.key, c.ctrl, c.shift, c.alt, c.statusFocused, c.pauseTag);
        // An empty optional is folded into kCmdNone, so one int column can hold both outcomes.
        EXPECT_EQ(c.command, command.value_or(kCmdNone));
    }
}

}  // namespace
}  // namespace tarnel
