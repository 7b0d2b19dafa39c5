#include "app/picker_logic.h"

#include <algorithm>
#include <unordered_map>

#include "core/sfv.h"
#include "core/text.h"

namespace tarnel {

const char* const kPickerCaption = "文件选择器..";

namespace {

// The width asked for when no usable bounds are saved; the minimum then makes it 250.
constexpr int kRequestedWidth = 240;

}  // namespace

std::string PickerShownText(std::string_view line, PickerItems items) {
    return items == PickerItems::EntryNames ? SfvEntryName(line) : std::string(line);
}

std::string PickerAsciiFold(std::string_view text) { return AsciiLower(text); }

const char* PickerButtonCaption(PickerButton button) {
    switch (button) {
        case PickerButton::CheckSelected:
            return "检查选定";
        case PickerButton::UncheckSelected:
            return "不检查选定";
        case PickerButton::CheckAll:
            return "全部检查";
        case PickerButton::UncheckAll:
            return "全部不检查";
        case PickerButton::Ok:
            return "确定";
        case PickerButton::Cancel:
            return "取消";
    }
    return "";
}

bool ChkAllClick(PickerButton sender, std::vector<bool>& checked) {
    if (sender != PickerButton::CheckAll && sender != PickerButton::UncheckAll) return false;
    // One fill serves both buttons: past the test above, a sender that is not CheckAll must be
    // UncheckAll.
    std::fill(checked.begin(), checked.end(), sender == PickerButton::CheckAll);
    return true;
}

bool ChkSelClick(PickerButton sender, const std::vector<bool>& selected, std::vector<bool>& checked) {
    if (sender != PickerButton::CheckSelected && sender != PickerButton::UncheckSelected) return false;
    const bool state = sender == PickerButton::CheckSelected;
    // The two vectors may differ in length; marks beyond the shorter one are left as they are.
    const size_t count = std::min(selected.size(), checked.size());
    for (size_t i = 0; i < count; ++i) {
        if (selected[i]) checked[i] = state;
    }
    return true;
}

// A null `fold` is replaced by PickerAsciiFold, so KeptText can call fold_ without a test.
PickerModel::PickerModel(std::string_view text, PickerItems items, PickerTextFold fold)
    : lines_(SplitLines(text)), fold_(fold ? fold : PickerAsciiFold) {
    shown_.reserve(lines_.size());
    for (const std::string& line : lines_) shown_.push_back(PickerShownText(line, items));
    checked_.assign(lines_.size(), true);
}

std::string PickerModel::KeptText() const {
    // With every mark alike no line needs its item looked up (and no text folded).
    const bool allKept = std::all_of(checked_.begin(), checked_.end(), [](bool c) { return c; });
    const bool noneKept = std::none_of(checked_.begin(), checked_.end(), [](bool c) { return c; });
    if (noneKept) return std::string();
    if (allKept) {
        std::string kept;
        for (const std::string& line : lines_) kept += line + "\r\n";
        return kept;
    }
    // Folded text -> the first item with it, so each line finds its item in constant time.
    std::unordered_map<std::string, size_t> firstItem;
    firstItem.reserve(shown_.size());
    std::vector<size_t> itemOf(shown_.size());
    for (size_t i = 0; i < shown_.size(); ++i)
        itemOf[i] = firstItem.emplace(fold_(shown_[i]), i).first->second;

    std::string kept;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (!checked_[itemOf[i]]) continue;
        kept += lines_[i];
        kept += "\r\n";
    }
    return kept;
}

PickerLayout LayoutPicker(int outerWidth, int outerHeight) {
    const int w = outerWidth;
    const int h = outerHeight;
    // An outer size of 250 x 250 gives half = 125, a 232 x 150 list, and buttons 115 wide at left
    // 5 and 120 in rows 160, 180 and 200.
    const int half = w / 2;
    PickerLayout layout;
    layout.list = {5, 5, w - 18, h - 100};
    constexpr int kButtonHeight = 17;
    const int rows[] = {h - 90, h - 70, h - 50};
    for (int i = 0; i < kPickerButtonCount; ++i) {
        // Position follows from the enumerator's value: even ones go left, and each pair shares a
        // row, so Ok (4) is on the left of the third row. Reordering PickerButton moves the
        // buttons, and a seventh would need another entry in `rows`.
        const int left = i % 2 == 0 ? 5 : half - 5;
        layout.buttons[i] = {left, rows[i / 2], half - 10, kButtonHeight};
    }
    return layout;
}

PickerRect PlacePicker(const PickerBounds& saved, int screenWidth, int screenHeight) {
    // Just -1 stands for an unset position; another negative coordinate, such as -8, is kept.
    if (saved.left == -1 || saved.top == -1 || saved.width < kRequestedWidth ||
        saved.height < kPickerMinHeight) {
        const int width = std::max(kRequestedWidth, kPickerMinWidth);
        const int height = kPickerMinHeight;
        // On an 800 x 600 screen this gives left 275 and top 175.
        return {(screenWidth - width) / 2, (screenHeight - height) / 2, width, height};
    }
    // A saved width from 240 to 249 passes the test above and is widened to 250 here, with the
    // saved position kept.
    return {saved.left, saved.top, std::max(saved.width, kPickerMinWidth),
            std::max(saved.height, kPickerMinHeight)};
}

}  // namespace tarnel
