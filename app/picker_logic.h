// The file picker without its window: the lines it offers and the text shown for each, what its
// buttons do to the check marks, the text it gives back, where its controls go and where the
// window opens.
//
// The picker gets a text of lines (an SFV file's entry lines, or a folder's file names; split
// by SplitLines), shows one checked item per line, and gives back the lines left checked: unchanged, in input
// order, each followed by CR LF; an empty text when nothing is kept or the user cancelled.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "create/create_settings.h"  // PickerBounds
#include "verify/picker_items.h"

namespace tarnel {

// The window's smallest outer size.
constexpr int kPickerMinWidth = 250;
constexpr int kPickerMinHeight = 250;

// The item text of a line: for EntryNames the line without its last nine characters (a blank and
// the eight-digit checksum; a shorter line shows as an empty item), else the line.
std::string PickerShownText(std::string_view line, PickerItems items);

// Folds a shown text for the comparison that ignores letter case. The default folds the ASCII
// letters; the Windows picker passes the locale's lower-casing.
using PickerTextFold = std::string (*)(std::string_view text);
std::string PickerAsciiFold(std::string_view text);

// The buttons of the picker, in tab order.
enum class PickerButton {
    CheckSelected,    // "检查选定" (Button_CS)
    UncheckSelected,  // "不检查选定" (Button_US)
    CheckAll,         // "全部检查" (Button_CA)
    UncheckAll,       // "全部不检查" (Button_UA)
    Ok,               // "确定" (Button_OK)
    Cancel,           // "取消" (Button_CC)
};
constexpr int kPickerButtonCount = 6;

// The captions, by button.
const char* PickerButtonCaption(PickerButton button);
extern const char* const kPickerCaption;  // "文件选择器.."

// ChkAllClick: CheckAll checks and UncheckAll unchecks every item; other buttons do nothing.
// True when the button is one of the two (the window then gives the list the focus).
bool ChkAllClick(PickerButton sender, std::vector<bool>& checked);

// ChkSelClick: CheckSelected checks and UncheckSelected unchecks the selected items; the others
// keep their marks; other buttons do nothing. True when the button is one of the two.
bool ChkSelClick(PickerButton sender, const std::vector<bool>& selected, std::vector<bool>& checked);

// The picker's state for one showing: the caller's lines, the item texts, the check marks.
class PickerModel {
public:
    // Every item starts checked.
    PickerModel(std::string_view text, PickerItems items, PickerTextFold fold = PickerAsciiFold);

    size_t Count() const { return lines_.size(); }
    const std::string& Line(size_t i) const { return lines_[i]; }
    const std::string& ShownText(size_t i) const { return shown_[i]; }

    std::vector<bool>& Checked() { return checked_; }
    const std::vector<bool>& Checked() const { return checked_; }

    // The text given back on OK. A line is kept when the first item whose text equals its shown
    // text, ignoring letter case, is checked: lines whose texts differ only in case all follow
    // the first of them. Each kept line is followed by CR LF. Cost: linear in the text.
    std::string KeptText() const;

private:
    std::vector<std::string> lines_;
    std::vector<std::string> shown_;
    std::vector<bool> checked_;
    PickerTextFold fold_;
};

// Left, top, width, height in pixels.
struct PickerRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool operator==(const PickerRect&) const = default;
};

// Where the controls go (in the window's client area) for an outer size of W x H, W2 = W / 2:
// the list at 5, 5, W - 18 x H - 100; the buttons 17 high and W2 - 10 wide in two columns at
// left 5 and W2 - 5, rows at H - 90 (CS, US), H - 70 (CA, UA) and H - 50 (OK, CC).
struct PickerLayout {
    PickerRect list;
    PickerRect buttons[kPickerButtonCount];  // by PickerButton

    const PickerRect& Button(PickerButton button) const { return buttons[static_cast<int>(button)]; }
};
PickerLayout LayoutPicker(int outerWidth, int outerHeight);

// Where the window opens for saved bounds: left or top at -1, a width below 240 or a height
// below 250 asks for 240 x 250 centred on the screen, which the minimum raises to 250 x 250;
// otherwise the saved bounds (the size at least the minimum). The screen size is needed for
// centring only.
PickerRect PlacePicker(const PickerBounds& saved, int screenWidth, int screenHeight);

}  // namespace tarnel
