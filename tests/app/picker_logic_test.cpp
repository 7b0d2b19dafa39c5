/*
 * Exercises the picker's logic without a window, mostly through tables of cases. PickerModel
 * splits a text into lines with one check flag each; the button functions change those flags
 * through a reference, and KeptText builds the result from them. Separate tests pin the rectangles
 * that LayoutPicker and PlacePicker compute from plain numbers.
 */
#include "app/picker_logic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnel {
namespace {

using Lines = std::vector<std::string>;

// ---- Lines and their texts -------------------------------------------------------------------

TEST(PickerLinesTest, HidingTheChecksumDropsTheLastNineCharacters) {
    // The nine characters are the blank and the eight checksum digits: "Movie.avi 0123ABCD" has 18
    // and shows its first nine. A line of nine characters or fewer shows as empty in EntryNames
    // mode, and WholeLines cuts nothing.
    const struct {
        const char* line;
        PickerItems items;
        const char* shown;
    } cases[] = {
        {"Movie.avi 0123ABCD", PickerItems::EntryNames, "Movie.avi"},
        {"Movie.avi 0123ABCD", PickerItems::WholeLines, "Movie.avi 0123ABCD"},
        {"a b c.rar deadbeef", PickerItems::EntryNames, "a b c.rar"},
        {"x 12345678", PickerItems::EntryNames, "x"},
        {" 12345678", PickerItems::EntryNames, ""},
        {"12345678", PickerItems::EntryNames, ""},
        {"short", PickerItems::EntryNames, ""},
        {"", PickerItems::EntryNames, ""},
        {"short", PickerItems::WholeLines, "short"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.shown, PickerShownText(c.line, c.items)) << c.line;
}

// The third line, "x", is too short to have a checksum, so it shows as empty, yet it still counts
// as an item. Hiding affects ShownText alone; Line still gives the full text.
TEST(PickerModelTest, EveryItemStartsCheckedAndShowsItsText) {
    const PickerModel model("one.rar 11111111\r\ntwo.rar 22222222\r\nx\r\n", PickerItems::EntryNames);
    ASSERT_EQ(3u, model.Count());
    EXPECT_EQ((std::vector<bool>{true, true, true}), model.Checked());
    EXPECT_EQ("one.rar", model.ShownText(0));
    EXPECT_EQ("two.rar", model.ShownText(1));
    EXPECT_EQ("", model.ShownText(2));
    EXPECT_EQ("two.rar 22222222", model.Line(1));
}

// ---- The text given back ---------------------------------------------------------------------

struct KeptCase {
    // Printed on failure to name the row.
    const char* what;
    std::string input;
    // Selects EntryNames when true and WholeLines when false.
    bool hide;
    // One flag per input line, in input order.
    std::vector<bool> checked;
    std::string kept;
};

// Each kept line is written with CR LF, whatever break the input had and even if its last line had
// none. A break at the very end opens no further item, but an empty line between others is one:
// "a\r\n\r\nb\r\n" has three items.
TEST(PickerModelTest, OkGivesTheCheckedLinesUnchangedInInputOrder) {
    const KeptCase cases[] = {
        {"no change keeps every line with its checksum",
         "b.rar 0000000B\r\na.rar 0000000A\r\n",
         true,
         {true, true},
         "b.rar 0000000B\r\na.rar 0000000A\r\n"},
        {"a last line without a break comes back with one",
         "a.rar 0000000A\r\nb.rar 0000000B",
         true,
         {true, true},
         "a.rar 0000000A\r\nb.rar 0000000B\r\n"},
        {"LF input comes back with CR LF", "a\nb\n", false, {true, true}, "a\r\nb\r\n"},
        {"unchecked lines are left out", "a\r\nb\r\nc\r\n", false, {true, false, true}, "a\r\nc\r\n"},
        {"nothing checked gives an empty text", "a\r\nb\r\n", false, {false, false}, ""},
        {"an empty input gives an empty text", "", false, {}, ""},
        {"blanks stay as they were", "  a b  \r\n", false, {true}, "  a b  \r\n"},
        {"an empty line inside counts", "a\r\n\r\nb\r\n", false, {true, true, false}, "a\r\n\r\n"},
        {"a name of the creation run is not cut",
         "Movie.avi 0123ABCD\r\n",
         false,
         {true},
         "Movie.avi 0123ABCD\r\n"},
    };
    for (const KeptCase& c : cases) {
        PickerModel model(c.input, c.hide ? PickerItems::EntryNames : PickerItems::WholeLines);
        // Stops before flags of the wrong length can replace the model's own.
        ASSERT_EQ(c.checked.size(), model.Count()) << c.what;
        model.Checked() = c.checked;
        EXPECT_EQ(c.kept, model.KeptText()) << c.what;
    }
}

// Items whose shown texts fold to the same string form a group, and the flag of the first one
// decides for the whole group. In the shared input, items 0, 2 and 3 all show as movie.avi, so
// clearing item 0 leaves only other.rar, whatever the other two flags say. Hiding matters because
// the shown text is compared, not the full line.
TEST(PickerModelTest, LinesWhoseTextsDifferOnlyInCaseFollowTheFirstOfThem) {
    const std::string input =
        "Movie.avi 11111111\r\nother.rar 22222222\r\nMOVIE.AVI 33333333\r\nmovie.avi 44444444\r\n";
    const KeptCase cases[] = {
        {"all checked", input, true, {true, true, true, true}, input},
        {"unchecking the later ones has no effect", input, true, {true, true, false, false}, input},
        {"unchecking the first removes them all",
         input,
         true,
         {false, true, true, true},
         "other.rar 22222222\r\n"},
        // Without hiding, the checksums make the texts differ.
        {"whole lines differ",
         input,
         false,
         {false, true, true, true},
         "other.rar 22222222\r\nMOVIE.AVI 33333333\r\nmovie.avi 44444444\r\n"},
        {"equal lines follow the first", "a\r\nb\r\na\r\n", false, {true, true, false}, "a\r\nb\r\na\r\n"},
        {"short lines all show as the empty text",
         "ab\r\ncd\r\n12345678\r\n",
         true,
         {true, false, false},
         "ab\r\ncd\r\n12345678\r\n"},
        // Only ASCII letters fold by default; other bytes must match exactly.
        {"non-ASCII bytes do not fold", "\xC4\r\n\xE4\r\n", false, {true, false}, "\xC4\r\n"},
    };
    for (const KeptCase& c : cases) {
        PickerModel model(c.input, c.hide ? PickerItems::EntryNames : PickerItems::WholeLines);
        model.Checked() = c.checked;
        EXPECT_EQ(c.kept, model.KeptText()) << c.what;
    }
}

TEST(PickerModelTest, TheCaseFoldCanBeTheLocales) {
    // A fold that also treats the two bytes as one letter in two cases.
    const PickerTextFold fold = [](std::string_view text) {
        // ASCII letters are folded first, so that ".txt" and ".TXT" meet as well; the loop then
        // adds the one extra pair.
        std::string folded = PickerAsciiFold(text);
        for (char& c : folded) {
            if (c == '\xC4') c = '\xE4';
        }
        return folded;
    };
    PickerModel model("\xC4.txt\r\n\xE4.TXT\r\n", PickerItems::WholeLines, fold);
    // Under this fold both lines are one group, so the cleared first flag also drops the checked
    // second line.
    model.Checked() = {false, true};
    EXPECT_EQ("", model.KeptText());
}

// ---- The buttons -----------------------------------------------------------------------------

TEST(PickerButtonsTest, CheckAllAndUncheckAllSetEveryItem) {
    // ChkAllClick answers for two buttons only. For the others it returns false and must leave the
    // flags alone, which the mixed starting state would reveal if either value were forced on
    // them.
    const struct {
        PickerButton sender;
        bool handled;
        std::vector<bool> after;
    } cases[] = {
        {PickerButton::CheckAll, true, {true, true, true}},
        {PickerButton::UncheckAll, true, {false, false, false}},
        {PickerButton::CheckSelected, false, {true, false, true}},
        {PickerButton::UncheckSelected, false, {true, false, true}},
        {PickerButton::Ok, false, {true, false, true}},
        {PickerButton::Cancel, false, {true, false, true}},
    };
    for (const auto& c : cases) {
        // Made anew for each row, because the click changes it in place.
        std::vector<bool> checked{true, false, true};
        EXPECT_EQ(c.handled, ChkAllClick(c.sender, checked));
        EXPECT_EQ(c.after, checked) << static_cast<int>(c.sender);
    }
}

// Items 0 and 2 are selected, and the starting flags are false, true, true, false. Checking
// therefore turns on item 0 only and unchecking turns off item 2 only, while the unselected items
// 1 and 3 keep their opposite values in both rows.
TEST(PickerButtonsTest, CheckSelectedAndUncheckSelectedChangeOnlyTheSelectedItems) {
    const std::vector<bool> selected{true, false, true, false};
    const struct {
        PickerButton sender;
        bool handled;
        std::vector<bool> after;
    } cases[] = {
        {PickerButton::CheckSelected, true, {true, true, true, false}},
        {PickerButton::UncheckSelected, true, {false, true, false, false}},
        {PickerButton::CheckAll, false, {false, true, true, false}},
        {PickerButton::UncheckAll, false, {false, true, true, false}},
        {PickerButton::Ok, false, {false, true, true, false}},
    };
    for (const auto& c : cases) {
        std::vector<bool> checked{false, true, true, false};
        EXPECT_EQ(c.handled, ChkSelClick(c.sender, selected, checked));
        EXPECT_EQ(c.after, checked) << static_cast<int>(c.sender);
    }
}

TEST(PickerButtonsTest, WithNothingSelectedCheckSelectedChangesNothing) {
    std::vector<bool> checked{false, true, false};
    // The return value tells whether the button belongs to this handler, not whether a flag
    // changed, so it is true here as well.
    EXPECT_TRUE(ChkSelClick(PickerButton::CheckSelected, {false, false, false}, checked));
    EXPECT_EQ((std::vector<bool>{false, true, false}), checked);
}

// The order of the two clicks matters: clearing first wipes the initial all-checked state, so only
// items 1 and 3 remain. Both act on the model's own flags through Checked(), which is why KeptText
// sees them.
TEST(PickerButtonsTest, UncheckAllThenCheckSelectedLeavesExactlyTheSelected) {
    PickerModel model("a\r\nb\r\nc\r\nd\r\n", PickerItems::WholeLines);
    ChkAllClick(PickerButton::UncheckAll, model.Checked());
    ChkSelClick(PickerButton::CheckSelected, {false, true, false, true}, model.Checked());
    EXPECT_EQ("b\r\nd\r\n", model.KeptText());
}

TEST(PickerButtonsTest, Captions) {
    EXPECT_STREQ("检查选定", PickerButtonCaption(PickerButton::CheckSelected));
    EXPECT_STREQ("不检查选定", PickerButtonCaption(PickerButton::UncheckSelected));
    EXPECT_STREQ("全部检查", PickerButtonCaption(PickerButton::CheckAll));
    EXPECT_STREQ("全部不检查", PickerButtonCaption(PickerButton::UncheckAll));
    EXPECT_STREQ("确定", PickerButtonCaption(PickerButton::Ok));
    EXPECT_STREQ("取消", PickerButtonCaption(PickerButton::Cancel));
    EXPECT_STREQ("文件选择器..", kPickerCaption);
}

// ---- Layout and placement --------------------------------------------------------------------

TEST(PickerLayoutTest, TheControlsFollowTheWindowSize) {
    // The expected numbers follow from the window size. The list is 18 narrower and 100 lower than
    // the window, and the first button row starts 5 below it: at height 300 that is 5 + 200 + 5 =
    // 210. Rows are 20 apart. A button is (width - 20) / 2 wide, so 400 and 401 both give 190, and
    // the right column starts at 5 + 190 = 195.
    const struct {
        int width, height;
        PickerRect list;
        PickerRect buttons[kPickerButtonCount];  // CS, US, CA, UA, OK, CC
    } cases[] = {
        {250,
         250,
         {5, 5, 232, 150},
         {{5, 160, 115, 17},
          {120, 160, 115, 17},
          {5, 180, 115, 17},
          {120, 180, 115, 17},
          {5, 200, 115, 17},
          {120, 200, 115, 17}}},
        {400,
         300,
         {5, 5, 382, 200},
         {{5, 210, 190, 17},
          {195, 210, 190, 17},
          {5, 230, 190, 17},
          {195, 230, 190, 17},
          {5, 250, 190, 17},
          {195, 250, 190, 17}}},
        // An odd width halves downwards.
        {401,
         251,
         {5, 5, 383, 151},
         {{5, 161, 190, 17},
          {195, 161, 190, 17},
          {5, 181, 190, 17},
          {195, 181, 190, 17},
          {5, 201, 190, 17},
          {195, 201, 190, 17}}},
    };
    for (const auto& c : cases) {
        const PickerLayout layout = LayoutPicker(c.width, c.height);
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(c.list, layout.list);
        for (int i = 0; i < kPickerButtonCount; ++i) {
            EXPECT_EQ(c.buttons[i], layout.buttons[i]) << i;
        }
    }
    // Ties the enum to the array order: Cancel must be the last rectangle of the 400 by 300 row.
    EXPECT_EQ((PickerRect{195, 250, 190, 17}), LayoutPicker(400, 300).Button(PickerButton::Cancel));
}

// Saved bounds are given up when left or top is -1, when the width is below 240 or when the height
// is below 250. The fallback is 250 by 250, centred in 1024 by 768: (1024 - 250) / 2 = 387 and
// (768 - 250) / 2 = 259. Other negative positions, such as -20, are kept. The width limit lies
// below the minimum size, so 239 is given up while 240 is kept in place and widened to 250.
TEST(PickerPlacementTest, UnusableBoundsCentreAMinimumWindowOtherwiseTheyAreKept) {
    const struct {
        PickerBounds saved;  // left, top, width, height
        PickerRect placed;
    } cases[] = {
        {{-1, -1, -1, -1}, {387, 259, 250, 250}},
        {{-1, 80, 400, 300}, {387, 259, 250, 250}},
        {{100, -1, 400, 300}, {387, 259, 250, 250}},
        {{100, 80, 239, 300}, {387, 259, 250, 250}},
        {{100, 80, 400, 249}, {387, 259, 250, 250}},
        {{100, 80, 400, 300}, {100, 80, 400, 300}},
        {{0, 0, 250, 250}, {0, 0, 250, 250}},
        {{-20, -30, 400, 300}, {-20, -30, 400, 300}},
        // 240 to 249 wide is asked for as saved; the minimum raises it.
        {{100, 80, 240, 250}, {100, 80, 250, 250}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.placed, PlacePicker(c.saved, 1024, 768))
            << c.saved.left << "," << c.saved.top << "," << c.saved.width << "," << c.saved.height;
    }
}

}  // namespace
}  // namespace tarnel
