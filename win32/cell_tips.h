// A tip window over a report list view that shows the whole text of the cell under the pointer,
// for the cells a narrow column cuts short (a status with the reason a file could not be read).
// The tip follows the pointer from cell to cell: its one tool always covers the cell the pointer
// was last seen over, so leaving the cell hides it and the next cell asks for its own text.
// Window thread only.
#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <functional>
#include <string>

namespace tarnel::win32 {

class CellTips {
public:
    // The text of a cell (item, column index); an empty text shows no tip.
    using CellText = std::function<std::string(int item, int column)>;

    CellTips() = default;
    ~CellTips();
    CellTips(const CellTips&) = delete;
    CellTips& operator=(const CellTips&) = delete;

    // Makes the tip window for `list`. False when it cannot be made (the list then shows none).
    bool Attach(HWND list, CellText text);
    HWND Window() const { return tip_; }

    // From the list's window procedure: its WM_MOUSEMOVE, and a WM_NOTIFY it received; true when
    // the notification was the tip's request for its text, which is then filled in.
    void OnMouseMove(LPARAM point);
    bool OnNotify(NMHDR& header);

private:
    void CoverCell(int item, int column);

    HWND list_ = nullptr;
    HWND tip_ = nullptr;
    CellText text_;
    int item_ = -1;
    int column_ = -1;
    std::wstring shown_;  // the text handed to the tip window, kept while it shows
};

}  // namespace tarnel::win32
