#include "win32/cell_tips.h"

#include <windowsx.h>

#include "platform/wide_text_win32.h"

namespace tarnel::win32 {

namespace {

constexpr UINT_PTR kToolId = 1;
constexpr int kTipMaxWidth = 480;   // longer texts wrap
constexpr int kTipShownMs = 30000;  // time to read a long reason

TTTOOLINFOW ToolOf(HWND list) {
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = list;
    tool.uId = kToolId;
    return tool;
}

}  // namespace

CellTips::~CellTips() {
    if (tip_ != nullptr && IsWindow(tip_)) DestroyWindow(tip_);
}

bool CellTips::Attach(HWND list, CellText text) {
    list_ = list;
    text_ = std::move(text);
    tip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, list, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
    if (tip_ == nullptr) return false;
    TTTOOLINFOW tool = ToolOf(list_);
    tool.uFlags = TTF_SUBCLASS;
    tool.lpszText = LPSTR_TEXTCALLBACKW;  // asked for at every showing: TTN_GETDISPINFOW
    SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(tip_, TTM_SETMAXTIPWIDTH, 0, kTipMaxWidth);
    SendMessageW(tip_, TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(kTipShownMs, 0));
    return true;
}

void CellTips::OnMouseMove(LPARAM point) {
    if (tip_ == nullptr) return;
    LVHITTESTINFO hit{};
    hit.pt = {GET_X_LPARAM(point), GET_Y_LPARAM(point)};
    SendMessageW(list_, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    const bool onCell = hit.iItem >= 0 && (hit.flags & LVHT_ONITEM) != 0;
    const int item = onCell ? hit.iItem : -1;
    const int column = onCell ? hit.iSubItem : -1;
    if (item == item_ && column == column_) return;
    CoverCell(item, column);
    // The tip window saw this move before the tool covered the new cell: it sees it again, so
    // that the tip comes without waiting for the pointer's next move.
    MSG move{list_, WM_MOUSEMOVE, 0, point, static_cast<DWORD>(GetMessageTime()), {hit.pt.x, hit.pt.y}};
    ClientToScreen(list_, &move.pt);
    SendMessageW(tip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&move));
}

void CellTips::CoverCell(int item, int column) {
    item_ = item;
    column_ = column;
    TTTOOLINFOW tool = ToolOf(list_);
    // A cell without text to show gets no tool area at all.
    if (item >= 0 && !text_(item, column).empty()) {
        tool.rect.top = column;
        tool.rect.left = LVIR_BOUNDS;
        SendMessageW(list_, LVM_GETSUBITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&tool.rect));
        // The first column's bounds are the whole row's: cut them to the column.
        if (column == 0) {
            tool.rect.right = tool.rect.left + static_cast<LONG>(SendMessageW(list_, LVM_GETCOLUMNWIDTH, 0, 0));
        }
    }
    SendMessageW(tip_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
}

bool CellTips::OnNotify(NMHDR& header) {
    if (tip_ == nullptr || header.hwndFrom != tip_ || header.code != TTN_GETDISPINFOW) return false;
    auto& request = reinterpret_cast<NMTTDISPINFOW&>(header);
    shown_ = item_ >= 0 ? WideFromEngine(text_(item_, column_)) : std::wstring();
    request.lpszText = shown_.data();
    return true;
}

}  // namespace tarnel::win32
