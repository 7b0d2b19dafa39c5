#include "win32/result_lists.h"

#include <algorithm>

#include "platform/wide_text_win32.h"
#include "win32/window_basics.h"
#include "win32/window_messages.h"

namespace tarnel::win32 {

namespace {

// Clears the top byte, since a COLORREF with that byte set can mean something other than a plain
// colour. The other bytes keep their order: 0xFF0000FF becomes 0x000000FF, which is red.
COLORREF ToColorRef(uint32_t colour) { return static_cast<COLORREF>(colour & 0x00FFFFFF); }

// The control passes the lParams of two items, which are the ListRow addresses stored by AddRow,
// so both rows must still be alive while a sort runs.
int CALLBACK CompareListRows(LPARAM left, LPARAM right, LPARAM dataNumber) {
    return CompareRows(*reinterpret_cast<const ListRow*>(left), *reinterpret_cast<const ListRow*>(right),
                       static_cast<int>(dataNumber));
}

}  // namespace

// The parent may already have destroyed the control, hence the IsWindow test. The original
// procedure goes back first, so that no message reaches SubclassProc once the pointer to this
// object is cleared.
ResultListView::~ResultListView() {
    if (list_ != nullptr && IsWindow(list_)) {
        KillTimer(list_, kRedrawTimerId);
        SetWindowLongPtrW(list_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(originalProc_));
        SetWindowLongPtrW(list_, GWLP_USERDATA, 0);
    }
}

bool ResultListView::Create(HWND parent, int controlId, std::span<const ColumnDef> columns, HFONT font,
                            int reservedRows, RowColouring colouring) {
    parent_ = parent;
    controlId_ = controlId;
    colouring_ = colouring;
    list_ = CreateWindowExW(
        WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS | LVS_REPORT | LVS_SHOWSELALWAYS, 0, 0, 100, 100,
        parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)), GetModuleHandleW(nullptr), nullptr);
    if (list_ == nullptr) return false;
    SendMessageW(list_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendMessageW(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP,
                 LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP);
    // This only reserves memory for the rows; the item count stays 0.
    SendMessageW(list_, LVM_SETITEMCOUNT, static_cast<WPARAM>(reservedRows), 0);
    for (const ColumnDef& def : columns) AppendColumn(def);
    // The object pointer is stored before the procedure is swapped, because SubclassProc sends
    // messages to DefWindowProcW, past the list view's own handling, while the pointer is null.
    SetWindowLongPtrW(list_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    originalProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(list_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ResultListView::SubclassProc)));
    return true;
}

LRESULT CALLBACK ResultListView::SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<ResultListView*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
        case WM_NOTIFY: {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            if (header != nullptr && self->tips_.OnNotify(*header)) return 0;
            if (header != nullptr && self->OnHeaderNotify(*header)) return TRUE;
            break;
        }
        case WM_MOUSEMOVE:
            self->tips_.OnMouseMove(lParam);
            break;
        case WM_TIMER:
            if (wParam == kRedrawTimerId) {
                self->ResumeRedraw();
                return 0;
            }
            break;
        case WM_SETCURSOR:
            if (self->busy_ && LOWORD(lParam) == HTCLIENT) {
                SetCursor(LoadCursor(nullptr, IDC_WAIT));
                return TRUE;
            }
            break;
        default:
            break;
    }
    return CallWindowProcW(self->originalProc_, window, message, wParam, lParam);
}

bool ResultListView::OnHeaderNotify(const NMHDR& header) {
    const HWND headerWindow = reinterpret_cast<HWND>(SendMessageW(list_, LVM_GETHEADER, 0, 0));
    if (header.hwndFrom != headerWindow) return false;
    switch (header.code) {
        case HDN_ITEMCHANGINGA:
        case HDN_ITEMCHANGINGW: {
            // HDITEMA and HDITEMW agree in the fields read here.
            const auto& change = reinterpret_cast<const NMHEADERW&>(header);
            // Refuses only a width change of the column tagged 0 that goes above the limit; a
            // width equal to the limit passes. iItem is a creation index, so TagOfColumn fits here
            // and TagAt would not.
            return change.iItem >= 0 && TagOfColumn(change.iItem) == 0 && change.pitem != nullptr &&
                   (change.pitem->mask & HDI_WIDTH) != 0 && change.pitem->cxy > kHiddenColumnMaxWidth;
        }
        case HDN_ENDDRAG:
            // The new order is in place only after this notification: read it then.
            PostMessageW(parent_, kMsgColumnDragged, static_cast<WPARAM>(controlId_), 0);
            return false;
        default:
            return false;
    }
}

// Column 0 is left out because its text is the item text set on insertion. A tag picks the data
// field of the same number: with three fields, tag 2 shows data[2], while tag 3, tag 0 or a
// negative tag shows the caption.
void ResultListView::SetRowTexts(int index, const ListRow& row) {
    for (size_t column = 1; column < tags_.size(); ++column) {
        const int tag = tags_[column];
        const std::string& text =
            tag > 0 && static_cast<size_t>(tag) < row.data.size() ? row.data[tag] : row.caption;
        SetListItemText(list_, index, static_cast<int>(column), text);
    }
}

void ResultListView::RefillAllTexts() {
    const int count = RowCount();
    for (int index = 0; index < count; ++index) {
        if (const ListRow* row = RowAt(index)) SetRowTexts(index, *row);
    }
}

// The row is looked up before the item goes, since afterwards the index names the next row. It is
// freed last, so that no item points to a freed ListRow.
void ResultListView::DeleteRowAt(int index) {
    const ListRow* row = RowAt(index);
    SendMessageW(list_, LVM_DELETEITEM, static_cast<WPARAM>(index), 0);
    if (row != nullptr) rows_.erase(row);
}

void ResultListView::AddRow(ListRow row, int cap) {
    if (DropsTopRow(RowCount(), cap)) DeleteRowAt(0);
    auto owned = std::make_unique<ListRow>(std::move(row));
    const ListRow* stored = owned.get();
    // The map is keyed by the row's own address. The row lives on the heap, so that address stays
    // valid for the item's lParam when the map grows.
    rows_.emplace(stored, std::move(owned));

    SuspendRedraw();
    const int index =
        InsertListItem(list_, RowCount(), stored->caption, reinterpret_cast<LPARAM>(stored), true);
    if (index < 0) {
        // Without an item nothing would refer to the row any more, so it is dropped again.
        rows_.erase(stored);
    } else {
        SetRowTexts(index, *stored);
        scrollPending_ = true;
    }
}

// The timer starts with the first row of a burst and is not restarted by later ones; restarting it
// would put off drawing for as long as rows keep coming. Fifty rows added within one interval thus
// cost one redraw and one scroll.
void ResultListView::SuspendRedraw() {
    if (redrawSuspended_) return;
    SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
    redrawSuspended_ = true;
    SetTimer(list_, kRedrawTimerId, kRedrawInterval, nullptr);
}

void ResultListView::ResumeRedraw() {
    if (!redrawSuspended_) return;
    KillTimer(list_, kRedrawTimerId);
    redrawSuspended_ = false;
    // Drawing must be on again before the scroll and the InvalidateRect below, or they would not
    // show.
    SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
    if (scrollPending_) {
        scrollPending_ = false;
        const int last = RowCount() - 1;
        if (last >= 0) SendMessageW(list_, LVM_ENSUREVISIBLE, static_cast<WPARAM>(last), FALSE);
    }
    InvalidateRect(list_, nullptr, FALSE);
}

// Items go before their rows, so that none is left with a dangling pointer. A pending redraw timer
// keeps running; ResumeRedraw then finds no last row and skips the scroll.
void ResultListView::Clear() {
    SendMessageW(list_, LVM_DELETEALLITEMS, 0, 0);
    rows_.clear();
}

int ResultListView::RowCount() const { return static_cast<int>(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0)); }

const ListRow* ResultListView::RowAt(int index) const {
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    if (!SendMessageW(list_, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) return nullptr;
    const auto* row = reinterpret_cast<const ListRow*>(item.lParam);
    // The pointer is looked up in rows_ without being dereferenced, so an lParam that names no
    // owned row gives nullptr.
    return rows_.count(row) != 0 ? row : nullptr;
}

int ResultListView::SelectedIndex() const {
    return static_cast<int>(SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void ResultListView::SortBy(int dataNumber) {
    SendMessageW(list_, LVM_SORTITEMS, static_cast<WPARAM>(dataNumber),
                 reinterpret_cast<LPARAM>(&CompareListRows));
}

std::vector<int> ResultListView::Order() const {
    std::vector<int> order(tags_.size());
    if (order.empty()) return order;
    if (!SendMessageW(list_, LVM_GETCOLUMNORDERARRAY, static_cast<WPARAM>(order.size()),
                      reinterpret_cast<LPARAM>(order.data()))) {
        // When the control does not answer, creation order stands in: 0, 1, 2 and so on.
        for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    }
    return order;
}

void ResultListView::SetOrder(const std::vector<int>& order) {
    // The control reads as many entries as it is told, so an order that does not cover exactly the
    // present columns is ignored.
    if (order.size() != tags_.size() || order.empty()) return;
    std::vector<int> copy = order;
    SendMessageW(list_, LVM_SETCOLUMNORDERARRAY, static_cast<WPARAM>(copy.size()),
                 reinterpret_cast<LPARAM>(copy.data()));
    InvalidateRect(list_, nullptr, TRUE);
}

void ResultListView::ApplyColumnOrder(std::string_view text) {
    const std::vector<int> before = Order();
    // The qualified name calls the free function, which works on plain vectors; unqualified, the
    // name would find this method. The control is touched only if the order changes, which saves a
    // full repaint.
    const std::vector<int> after = tarnel::ApplyColumnOrder(tags_, before, text);
    if (after != before) SetOrder(after);
}

void ResultListView::KeepHiddenColumnFirst() {
    const std::vector<int> before = Order();
    const std::vector<int> after = tarnel::KeepHiddenColumnFirst(tags_, before);
    if (after != before) SetOrder(after);
}

// Turns a display position into a creation index. With the order {0, 2, 1}, position 1 gives
// column 2; a position out of range gives -1, which TagOfColumn in turn answers with -1.
int ResultListView::PositionIndex(int position) const {
    const std::vector<int> order = Order();
    return position >= 0 && static_cast<size_t>(position) < order.size() ? order[position] : -1;
}

void ResultListView::SetColumnWidth(int tag, int width) {
    const std::vector<int> order = Order();
    for (size_t position = 1; position < order.size(); ++position) {
        const int column = order[position];
        if (TagOfColumn(column) == tag) {
            SendMessageW(list_, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), MAKELPARAM(width, 0));
        }
    }
}

int ResultListView::GetColumnWidth(int tag) const {
    const int position = FindColumnByTag(tag);
    if (position == 0) return 50;
    // FindColumnByTag gives a display position, but the message wants a creation index.
    return static_cast<int>(
        SendMessageW(list_, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(PositionIndex(position)), 0));
}

std::string ResultListView::CaptionAt(int position) const {
    const int column = PositionIndex(position);
    return column >= 0 ? captions_[column] : std::string();
}

int ResultListView::TagAt(int position) const { return TagOfColumn(PositionIndex(position)); }

int ResultListView::TagOfColumn(int columnIndex) const {
    return columnIndex >= 0 && static_cast<size_t>(columnIndex) < tags_.size() ? tags_[columnIndex] : -1;
}

void ResultListView::AppendColumn(const ColumnDef& def) {
    std::wstring caption = WideFromEngine(def.caption);
    LVCOLUMNW column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = def.align == ColumnAlign::Right ? LVCFMT_RIGHT : LVCFMT_LEFT;
    column.cx = def.width;
    column.pszText = caption.data();
    column.iSubItem = ColumnCount();
    const int index = static_cast<int>(SendMessageW(
        list_, LVM_INSERTCOLUMNW, static_cast<WPARAM>(ColumnCount()), reinterpret_cast<LPARAM>(&column)));
    if (index < 0) return;
    // Tag and caption go in at the index the control reports, and only after it succeeded, so both
    // vectors stay in step with its columns.
    tags_.insert(tags_.begin() + index, def.tag);
    captions_.insert(captions_.begin() + index, def.caption);
    // Rows already present have no texts for the new column yet. Column 0 needs no refill, as it
    // shows the item text.
    if (index > 0) RefillAllTexts();
}

void ResultListView::DeleteColumnAt(int position) {
    const int column = PositionIndex(position);
    if (column <= 0) return;  // the hidden caption column stays
    // The vectors are changed only once the control has deleted the column; otherwise later
    // indices would name the wrong column.
    if (!SendMessageW(list_, LVM_DELETECOLUMN, static_cast<WPARAM>(column), 0)) return;
    tags_.erase(tags_.begin() + column);
    captions_.erase(captions_.begin() + column);
    RefillAllTexts();
}

void ResultListView::SetHiddenCaption(const std::string& caption) {
    if (tags_.empty()) return;
    std::wstring wide = WideFromEngine(caption);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT;
    column.pszText = wide.data();
    SendMessageW(list_, LVM_SETCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    captions_[0] = caption;
}

void ResultListView::ShowCellTips(int tag) {
    tips_.Attach(list_, [this, tag](int item, int column) {
        const ListRow* row = RowAt(item);
        if (row == nullptr || TagOfColumn(column) != tag || static_cast<size_t>(tag) >= row->data.size()) {
            return std::string();
        }
        return row->data[static_cast<size_t>(tag)];
    });
}

void ResultListView::SetBackground(uint32_t colour) {
    // The first colour fills the area without items, the second the ground behind the texts; both
    // are needed for an even background.
    SendMessageW(list_, LVM_SETBKCOLOR, 0, static_cast<LPARAM>(ToColorRef(colour)));
    SendMessageW(list_, LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(ToColorRef(colour)));
    InvalidateRect(list_, nullptr, TRUE);
}

void ResultListView::SetDoubleBuffered() {
    SendMessageW(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_DOUBLEBUFFER, LVS_EX_DOUBLEBUFFER);
}

void ResultListView::SetBusy(bool busy) {
    busy_ = busy;
    POINT cursor{};
    // WM_SETCURSOR normally comes only when the mouse moves, so a pointer resting on the list is
    // changed here at once.
    if (GetCursorPos(&cursor) && WindowFromPoint(cursor) == list_) {
        SetCursor(LoadCursor(nullptr, busy ? IDC_WAIT : IDC_ARROW));
    }
}

// Each stage asks for the next through its return value: the whole list, then each item, then each
// cell. The row pointer is checked against rows_ before its caption is read.
LRESULT ResultListView::CustomDraw(NMLVCUSTOMDRAW& draw, const ListColors& colors) const {
    const auto* row = reinterpret_cast<const ListRow*>(draw.nmcd.lItemlParam);
    if (row != nullptr && rows_.count(row) == 0) row = nullptr;
    switch (draw.nmcd.dwDrawStage) {
        case CDDS_PREPAINT:
            return CDRF_NOTIFYITEMDRAW;
        case CDDS_ITEMPREPAINT:
            // Text starts in the background colour; the cell stage replaces it only when
            // ArchiveCellColor yields a colour for the caption.
            if (colouring_ == RowColouring::ByRowColour) draw.clrText = ToColorRef(colors.background);
            draw.clrTextBk = ToColorRef(colors.background);
            return CDRF_NOTIFYSUBITEMDRAW | CDRF_NEWFONT;
        case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
            if (row == nullptr) return CDRF_DODEFAULT;
            const std::optional<uint32_t> colour =
                colouring_ == RowColouring::ByRowColour
                    ? ArchiveCellColor(row->caption, colors.good)
                    : StatusCellColor(row->caption, colors.good, colors.bad);
            if (colour) draw.clrText = ToColorRef(*colour);
            draw.clrTextBk = ToColorRef(colors.background);
            return CDRF_NEWFONT;
        }
        default:
            return CDRF_DODEFAULT;
    }
}

bool ShowSizeColumn(ResultListView& archive, bool show, std::string_view orderText) {
    if (archive.ColumnCount() < 3) return false;
    // Position 0 belongs to the hidden column and the search starts at 1, so 0 can stand for not
    // found. Tag and caption must both match; a column that only shares the tag is not taken for
    // the size column.
    int sizePosition = 0;
    for (int position = 1; position < archive.ColumnCount(); ++position) {
        if (archive.TagAt(position) == kSizeColumnTag && archive.CaptionAt(position) == kSizeColumn.caption) {
            sizePosition = position;
        }
    }
    if (show && sizePosition == 0) {
        archive.AppendColumn(kSizeColumn);
        // The new column is appended last, so the order text is applied afterwards to move it into
        // place.
        archive.ApplyColumnOrder(orderText);
        return true;
    }
    if (!show && sizePosition != 0) {
        archive.DeleteColumnAt(sizePosition);
        return true;
    }
    return false;
}

}  // namespace tarnel::win32
