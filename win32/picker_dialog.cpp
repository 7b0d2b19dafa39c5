#include "win32/picker_dialog.h"

#include <commctrl.h>

#include <algorithm>
#include <cwchar>
#include <string_view>
#include <vector>

#include "app/picker_logic.h"
#include "platform/wide_text_win32.h"
#include "win32/window_basics.h"

namespace tarnel::win32 {

const wchar_t* const kPickerWindowClass = L"TChkLBoxForm";

namespace {

constexpr int kButtonIds[kPickerButtonCount] = {kPickerButtonCsId, kPickerButtonUsId, kPickerButtonCaId,
                                                kPickerButtonUaId, kPickerButtonOkId, kPickerButtonCcId};

// The check box images of a list view item: 1 unchecked, 2 checked.
constexpr UINT kUncheckedImage = INDEXTOSTATEIMAGEMASK(1);
constexpr UINT kCheckedImage = INDEXTOSTATEIMAGEMASK(2);

// Texts that compare equal without regard to case, by the user's locale, fold to the same key:
// the locale's sort key ignoring case, which compares as CompareStringW with NORM_IGNORECASE
// does. The ASCII fold is the fallback if the locale refuses a text.
std::string LocaleFold(std::string_view text) {
    if (text.empty()) return std::string();
    const std::wstring wide = WideFromEngine(text);
    const int length = static_cast<int>(wide.size());
    const DWORD flags = LCMAP_SORTKEY | NORM_IGNORECASE;
    // A sort key is bytes: with LCMAP_SORTKEY the W call writes and counts bytes too.
    const int needed =
        length > 0 ? LCMapStringW(LOCALE_USER_DEFAULT, flags, wide.data(), length, nullptr, 0) : 0;
    if (needed > 0) {
        std::string key(static_cast<size_t>(needed), '\0');
        if (LCMapStringW(LOCALE_USER_DEFAULT, flags, wide.data(), length,
                         reinterpret_cast<wchar_t*>(key.data()), needed) == needed) {
            return "K" + key;
        }
    }
    return "A" + PickerAsciiFold(text);
}

// One showing of the picker.
struct PickerState {
    PickerState(const std::string& lines, PickerItems items, PickerBounds& savedBounds)
        : model(lines, items, LocaleFold), bounds(savedBounds) {}

    PickerModel model;
    PickerBounds& bounds;
    HWND list = nullptr;
    WNDPROC listProc = nullptr;  // the list view's own procedure, behind MarkProc
    HWND buttons[kPickerButtonCount] = {};
    HFONT font = nullptr;    // "宋体", 12 pixels
    HFONT okFont = nullptr;  // the OK button's, 13 pixels
    int textWidth = 0;       // the widest item text measured so far, for the list's one column
    size_t measured = 0;     // items whose text width is known
    bool layoutReady = false;
    std::wstring shownText;  // the text last handed to the list, kept until it asks again
    std::string result;
};

PickerState* StateOf(HWND dialog) {
    return reinterpret_cast<PickerState*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

HFONT MakeFont(int characterHeight) { return SongTiFont(characterHeight, FW_NORMAL); }

void RegisterPickerClass(HINSTANCE instance) {
    static const bool registered = [instance] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = DefDlgProcW;
        windowClass.cbWndExtra = DLGWINDOWEXTRA;
        windowClass.hInstance = instance;
        windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = kPickerWindowClass;
        return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    (void)registered;
}

// An in-memory dialog template without controls (they are made at WM_INITDIALOG): a sizeable,
// always-on-top tool window of the picker's class. Place and size are set before it shows.
std::vector<WORD> PickerTemplate() {
    std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD));
    DLGTEMPLATE header{};
    header.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN;
    header.dwExtendedStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    header.cdit = 0;
    header.cx = 160;
    header.cy = 160;
    std::copy_n(reinterpret_cast<const WORD*>(&header), words.size(), words.begin());
    words.push_back(0);  // no menu
    for (const wchar_t* c = kPickerWindowClass; *c != L'\0'; ++c) words.push_back(static_cast<WORD>(*c));
    words.push_back(0);
    words.push_back(0);  // no title: the caption is set at WM_INITDIALOG
    return words;
}

// The list is virtual: it holds no items, only their count, and asks for what it shows
// (LVN_GETDISPINFOW); the check marks live in the model, so checking every item is one change
// and a list of any length opens at once. Selection and focus stay the list's own.
std::vector<bool> ReadSelection(HWND list, size_t count) {
    std::vector<bool> selected(count);
    for (int i = -1; (i = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, i, LVNI_SELECTED))) >= 0;) {
        if (static_cast<size_t>(i) < count) selected[static_cast<size_t>(i)] = true;
    }
    return selected;
}

// Marks set from outside, as LVM_SETITEMSTATE with the check box image (item -1: all of them).
void SetMarks(PickerState& state, int index, bool checked) {
    std::vector<bool>& marks = state.model.Checked();
    if (index < 0) {
        std::fill(marks.begin(), marks.end(), checked);
        InvalidateRect(state.list, nullptr, FALSE);
    } else if (static_cast<size_t>(index) < marks.size()) {
        marks[static_cast<size_t>(index)] = checked;
        SendMessageW(state.list, LVM_REDRAWITEMS, index, index);
    }
}

void ToggleMark(PickerState& state, int index) {
    if (index >= 0 && static_cast<size_t>(index) < state.model.Count()) {
        SetMarks(state, index, !state.model.Checked()[static_cast<size_t>(index)]);
    }
}

// The list view's procedure in front of its own: the check marks it cannot keep (a virtual list
// keeps none) are the model's, whether a user clicks a check box, presses the space bar on an
// item or a caller sets a mark; everything else goes on to the list view.
LRESULT CALLBACK MarkProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = reinterpret_cast<PickerState*>(GetWindowLongPtrW(list, GWLP_USERDATA));
    switch (message) {
        case LVM_SETITEMSTATE: {
            auto* item = reinterpret_cast<LVITEMW*>(lParam);
            if (item == nullptr || (item->stateMask & LVIS_STATEIMAGEMASK) == 0) break;
            SetMarks(*state, static_cast<int>(wParam), (item->state & LVIS_STATEIMAGEMASK) == kCheckedImage);
            LVITEMW rest = *item;
            rest.stateMask &= ~LVIS_STATEIMAGEMASK;
            if (rest.stateMask == 0) return TRUE;
            return CallWindowProcW(state->listProc, list, message, wParam, reinterpret_cast<LPARAM>(&rest));
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            LVHITTESTINFO hit{};
            hit.pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            const int index = static_cast<int>(SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
            if (index >= 0 && (hit.flags & LVHT_ONITEMSTATEICON) != 0) {
                ToggleMark(*state, index);
                return 0;
            }
            break;
        }
        case WM_KEYDOWN:
            if (wParam == VK_SPACE) {
                ToggleMark(*state, static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, -1, LVNI_FOCUSED)));
                return 0;
            }
            break;
        case WM_CHAR:
            if (wParam == L' ') return 0;  // the space bar marks; it searches for no item
            break;
        default:
            break;
    }
    return CallWindowProcW(state->listProc, list, message, wParam, lParam);
}

// LVN_GETDISPINFOW: an item's text and check box image, from the model.
void GiveItem(PickerState& state, LVITEMW& item) {
    if (item.iItem < 0 || static_cast<size_t>(item.iItem) >= state.model.Count()) return;
    const size_t index = static_cast<size_t>(item.iItem);
    if ((item.mask & LVIF_TEXT) != 0 && item.pszText != nullptr && item.cchTextMax > 0) {
        state.shownText = WideFromEngine(state.model.ShownText(index));
        const size_t room = static_cast<size_t>(item.cchTextMax) - 1;
        const size_t length = std::min(state.shownText.size(), room);
        std::copy_n(state.shownText.data(), length, item.pszText);
        item.pszText[length] = L'\0';
    }
    if ((item.mask & LVIF_STATE) != 0) {
        item.state = (item.state & ~LVIS_STATEIMAGEMASK) |
                     (state.model.Checked()[index] ? kCheckedImage : kUncheckedImage);
        item.stateMask |= LVIS_STATEIMAGEMASK;
    }
}

// How many item widths are measured at a time, between the picker's other messages, so that it
// answers while a long list is measured.
constexpr size_t kMeasuredPerStep = 4000;
constexpr UINT_PTR kMeasureTimerId = 1;

// The one column's width for the texts measured so far: the widest text, the check box and the
// list view's margins.
int ColumnWidthFor(int widestText) {
    const int checkBox = GetSystemMetrics(SM_CXSMICON);
    return widestText + checkBox + 2 * GetSystemMetrics(SM_CXEDGE) + 12;
}

// Measures the next items' texts; true when some remain.
bool MeasureSomeItems(PickerState& state) {
    HDC dc = GetDC(state.list);
    HGDIOBJ oldFont = SelectObject(dc, state.font);
    int widest = 0;
    const size_t end = std::min(state.model.Count(), state.measured + kMeasuredPerStep);
    for (; state.measured < end; ++state.measured) {
        const std::wstring text = WideFromEngine(state.model.ShownText(state.measured));
        SIZE size{};
        if (GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size)) {
            widest = std::max<int>(widest, size.cx);
        }
    }
    SelectObject(dc, oldFont);
    ReleaseDC(state.list, dc);
    state.textWidth = std::max(state.textWidth, ColumnWidthFor(widest));
    return state.measured < state.model.Count();
}

// FillCheckList: one checked item per line, item i for line i. The column's width follows the
// texts as they are measured, a step at a time (MeasureStep).
void FillCheckList(HWND dialog, PickerState& state) {
    SendMessageW(state.list, LVM_SETITEMCOUNT, state.model.Count(), 0);
    if (MeasureSomeItems(state)) SetTimer(dialog, kMeasureTimerId, USER_TIMER_MINIMUM, nullptr);
}

// The one column is as wide as the widest text, and at least as wide as the list.
void FitColumn(const PickerState& state) {
    RECT client{};
    GetClientRect(state.list, &client);
    const int width = std::max<int>(state.textWidth, client.right);
    if (width != static_cast<int>(SendMessageW(state.list, LVM_GETCOLUMNWIDTH, 0, 0))) {
        SendMessageW(state.list, LVM_SETCOLUMNWIDTH, 0, width);
    }
}

// FormResize: the controls by the window's outer size.
void Layout(HWND dialog, PickerState& state) {
    if (!state.layoutReady) return;
    RECT outer{};
    GetWindowRect(dialog, &outer);
    const PickerLayout layout = LayoutPicker(outer.right - outer.left, outer.bottom - outer.top);
    HDWP positions = BeginDeferWindowPos(kPickerButtonCount + 1);
    auto place = [&positions](HWND control, const PickerRect& r) {
        if (positions) {
            positions = DeferWindowPos(positions, control, nullptr, r.left, r.top, std::max(r.width, 0),
                                       std::max(r.height, 0), SWP_NOZORDER | SWP_NOACTIVATE);
        }
    };
    place(state.list, layout.list);
    for (int i = 0; i < kPickerButtonCount; ++i) place(state.buttons[i], layout.buttons[i]);
    if (positions) EndDeferWindowPos(positions);
    FitColumn(state);
    InvalidateRect(dialog, nullptr, TRUE);
}

// A further step of measuring the items' texts, the column widened to what it found.
void MeasureStep(HWND dialog, PickerState& state) {
    if (!MeasureSomeItems(state)) KillTimer(dialog, kMeasureTimerId);
    FitColumn(state);
}

void CreateControls(HWND dialog, PickerState& state) {
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(dialog, GWLP_HINSTANCE));
    state.font = MakeFont(12);
    state.okFont = MakeFont(13);
    // Made in tab order: the four check buttons, OK, Cancel, then the list.
    for (int i = 0; i < kPickerButtonCount; ++i) {
        const auto button = static_cast<PickerButton>(i);
        state.buttons[i] =
            CreateWindowExW(0, L"BUTTON", WideFromEngine(PickerButtonCaption(button)).c_str(),
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 10, 10, dialog,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(kButtonIds[i])), instance, nullptr);
        HFONT font = button == PickerButton::Ok ? state.okFont : state.font;
        SendMessageW(state.buttons[i], WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    state.list = CreateWindowExW(
        WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS | LVS_OWNERDATA,
        0, 0, 10, 10, dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPickerListId)), instance, nullptr);
    SetWindowLongPtrW(state.list, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
    state.listProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(state.list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MarkProc)));
    SendMessageW(state.list, LVM_SETCALLBACKMASK, LVIS_STATEIMAGEMASK, 0);
    SendMessageW(state.list, WM_SETFONT, reinterpret_cast<WPARAM>(state.font), FALSE);
    SendMessageW(state.list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT,
                 LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH;
    column.cx = 100;
    SendMessageW(state.list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
}

void OnInitDialog(HWND dialog, PickerState& state) {
    SetWindowTextEngine(dialog, kPickerCaption);
    CreateControls(dialog, state);
    const PickerRect place =
        PlacePicker(state.bounds, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    SetWindowPos(dialog, HWND_TOPMOST, place.left, place.top, place.width, place.height, SWP_NOACTIVATE);
    FillCheckList(dialog, state);
    state.layoutReady = true;
    Layout(dialog, state);
    SetFocus(state.buttons[0]);  // the first control in tab order
}

void FocusList(HWND dialog, const PickerState& state) {
    SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(state.list), TRUE);
}

// The picker closes: the kept lines after OK, nothing otherwise; the bounds in both cases.
void Close(HWND dialog, PickerState& state, bool confirmed) {
    if (confirmed) {
        state.result = state.model.KeptText();
    } else {
        state.result.clear();
    }
    RECT outer{};
    if (GetWindowRect(dialog, &outer)) {
        state.bounds.left = outer.left;
        state.bounds.top = outer.top;
        state.bounds.width = outer.right - outer.left;
        state.bounds.height = outer.bottom - outer.top;
    }
    EndDialog(dialog, confirmed ? 1 : 0);
}

void OnButton(HWND dialog, PickerState& state, PickerButton button) {
    std::vector<bool>& marks = state.model.Checked();
    const bool handled = ChkAllClick(button, marks) ||
                         ChkSelClick(button, ReadSelection(state.list, state.model.Count()), marks);
    if (!handled) return;
    InvalidateRect(state.list, nullptr, FALSE);
    FocusList(dialog, state);
}

void OnCommand(HWND dialog, PickerState& state, int id) {
    switch (id) {
        case kPickerButtonCsId:
            OnButton(dialog, state, PickerButton::CheckSelected);
            break;
        case kPickerButtonUsId:
            OnButton(dialog, state, PickerButton::UncheckSelected);
            break;
        case kPickerButtonCaId:
            OnButton(dialog, state, PickerButton::CheckAll);
            break;
        case kPickerButtonUaId:
            OnButton(dialog, state, PickerButton::UncheckAll);
            break;
        case kPickerButtonOkId:
            Close(dialog, state, true);
            break;
        case kPickerButtonCcId:
        case IDCANCEL:  // Escape, the close box, Alt+F4
            Close(dialog, state, false);
            break;
        default:  // IDOK from Enter outside a button: only Button_OK confirms
            break;
    }
}

INT_PTR CALLBACK PickerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        OnInitDialog(dialog, *reinterpret_cast<PickerState*>(lParam));
        return FALSE;  // the focus is set
    }
    if (message == WM_GETMINMAXINFO) {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize.x = kPickerMinWidth;
        info->ptMinTrackSize.y = kPickerMinHeight;
        return TRUE;
    }
    PickerState* state = StateOf(dialog);
    if (!state) return FALSE;  // messages of the creation, before WM_INITDIALOG
    switch (message) {
        case WM_SIZE:
            Layout(dialog, *state);
            return TRUE;
        case WM_COMMAND:
            OnCommand(dialog, *state, LOWORD(wParam));
            return TRUE;
        case WM_NOTIFY: {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            if (header->hwndFrom != state->list || header->code != LVN_GETDISPINFOW) return FALSE;
            GiveItem(*state, reinterpret_cast<NMLVDISPINFOW*>(lParam)->item);
            return TRUE;
        }
        case WM_TIMER:
            if (wParam != kMeasureTimerId) return FALSE;
            MeasureStep(dialog, *state);
            return TRUE;
        default:
            return FALSE;
    }
}

// EnumThreadWindows' visit: cancels a picker owned by the window in `owner`.
BOOL CALLBACK CancelPickerOwnedBy(HWND window, LPARAM owner) {
    wchar_t name[32] = {};
    if (GetClassNameW(window, name, 32) > 0 && std::wcscmp(name, kPickerWindowClass) == 0 &&
        GetWindow(window, GW_OWNER) == reinterpret_cast<HWND>(owner)) {
        SendMessageW(window, WM_COMMAND, IDCANCEL, 0);
    }
    return TRUE;
}

}  // namespace

std::string RunPickerDialog(HWND owner, const std::string& lines, PickerItems items, PickerBounds& bounds) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    HINSTANCE instance = GetModuleHandleW(nullptr);
    RegisterPickerClass(instance);

    PickerState state(lines, items, bounds);
    const std::vector<WORD> dialogTemplate = PickerTemplate();
    const INT_PTR shown =
        DialogBoxIndirectParamW(instance, reinterpret_cast<const DLGTEMPLATE*>(dialogTemplate.data()), owner,
                                PickerProc, reinterpret_cast<LPARAM>(&state));
    if (state.font) DeleteObject(state.font);
    if (state.okFont) DeleteObject(state.okFont);
    return shown == 1 ? state.result : std::string();
}

void CancelPicker(HWND owner) {
    EnumThreadWindows(GetCurrentThreadId(), CancelPickerOwnedBy, reinterpret_cast<LPARAM>(owner));
}

}  // namespace tarnel::win32
