// The two result lists of the main window: report list views with a hidden caption column
// (column 0) and columns that carry tags, rows kept whole (all data fields, also those of a
// column not shown), per-cell colours by custom draw, sorting by a column's data, row caps,
// header drag and drop, the busy cursor, and tips with a cell's whole text.
//
// Each row's data lives in a ListRow owned by the list; the list view items hold the texts of
// the columns shown (so another process can read them with LVM_GETITEMTEXT) and point to their
// ListRow through their lParam. Window thread only.
#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/result_layout.h"
#include "verify/verifier.h"
#include "win32/cell_tips.h"

namespace tarnel::win32 {

enum class RowColouring {
    ByRowColour,  // the upper list: each row in the colour its caption names
    ByCounts,     // the lower list: good when the caption is empty, bad when it is a blank
};

class ResultListView {
public:
    ResultListView() = default;
    ~ResultListView();
    ResultListView(const ResultListView&) = delete;
    ResultListView& operator=(const ResultListView&) = delete;

    // Makes the list view as a child of `parent` with the given columns (position = creation
    // order) and reserves room for `reservedRows`. False when the control cannot be made.
    bool Create(HWND parent, int controlId, std::span<const ColumnDef> columns, HFONT font, int reservedRows,
                RowColouring colouring);
    HWND Handle() const { return list_; }
    int ControlId() const { return controlId_; }

    // ---- Rows
    // Appends a row; when the list holds more than `cap` rows the top row is deleted first.
    // The row is in the list at once; the list is drawn again, scrolled to its last row, at
    // most every kRedrawInterval milliseconds while rows keep coming, since drawing a list
    // costs far more than adding a row (under Wine some 30 ms against 1).
    void AddRow(ListRow row, int cap);
    // Draws the rows added since the last drawing now.
    void ResumeRedraw();
    void Clear();
    int RowCount() const;
    // The row shown at `index` (in the current order), or nullptr.
    const ListRow* RowAt(int index) const;
    // The first selected row's index, or -1.
    int SelectedIndex() const;
    // Sorts once, ascending, by data number (0 the caption); rows added later go at the end.
    void SortBy(int dataNumber);

    // ---- Columns
    int ColumnCount() const { return static_cast<int>(tags_.size()); }
    // The tag of each column, by creation index; the column index at each display position.
    const std::vector<int>& Tags() const { return tags_; }
    std::vector<int> Order() const;
    void SetOrder(const std::vector<int>& order);
    // Moves columns by an order text; ApplyColumnOrder of result_layout.h.
    void ApplyColumnOrder(std::string_view text);
    std::string OrderText() const { return ColumnOrderText(tags_, Order()); }
    // The display position (1 and up) of the last column with `tag`, 0 when none has it.
    int FindColumnByTag(int tag) const { return tarnel::FindColumnByTag(tags_, Order(), tag); }
    // Every column at positions 1 and up with `tag` gets the width.
    void SetColumnWidth(int tag, int width);
    // The width of the last column with `tag` at positions 1 and up; 50 when there is none.
    int GetColumnWidth(int tag) const;
    // The caption and tag of the column at a display position.
    std::string CaptionAt(int position) const;
    int TagAt(int position) const;
    // The tag of the column with a creation index (for header notifications).
    int TagOfColumn(int columnIndex) const;
    void AppendColumn(const ColumnDef& def);
    void DeleteColumnAt(int position);
    void SetHiddenCaption(const std::string& caption);
    // After the user dropped a header: the hidden column goes back to position 0 if it moved.
    void KeepHiddenColumnFirst();

    // ---- Looks
    // A tip with the whole text of the cell under the pointer, over the columns with `tag`.
    void ShowCellTips(int tag);
    HWND TipWindow() const { return tips_.Window(); }
    void SetBackground(uint32_t colour);
    void SetDoubleBuffered();
    // The hourglass over the list while set.
    void SetBusy(bool busy);
    bool Busy() const { return busy_; }
    // The list's part of NM_CUSTOMDRAW: sets the colours of the stage being drawn.
    LRESULT CustomDraw(NMLVCUSTOMDRAW& draw, const ListColors& colors) const;

private:
    static LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // A header notification seen before the list view's own handling: true when it must not
    // take effect (the hidden column made wider than its limit).
    bool OnHeaderNotify(const NMHDR& header);
    static constexpr UINT_PTR kRedrawTimerId = 0x544C5652;
    static constexpr UINT kRedrawInterval = 200;

    void SuspendRedraw();
    void SetRowTexts(int index, const ListRow& row);
    void RefillAllTexts();
    void DeleteRowAt(int index);
    int PositionIndex(int position) const;

    HWND list_ = nullptr;
    HWND parent_ = nullptr;
    CellTips tips_;
    int controlId_ = 0;
    WNDPROC originalProc_ = nullptr;
    RowColouring colouring_ = RowColouring::ByRowColour;
    std::vector<int> tags_;              // by creation index
    std::vector<std::string> captions_;  // by creation index
    std::unordered_map<const ListRow*, std::unique_ptr<ListRow>> rows_;
    bool busy_ = false;
    bool redrawSuspended_ = false;
    bool scrollPending_ = false;
};

// The upper list's size column: shown or not, put in place by the order text (nothing when
// the list has fewer than three columns). True when a column was added or deleted.
bool ShowSizeColumn(ResultListView& archive, bool show, std::string_view orderText);

}  // namespace tarnel::win32
