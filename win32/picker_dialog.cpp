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
    HWND buttons[kPickerButtonCount] = {};
    HFONT font = nullptr;    // "宋体", 12 pixels
    HFONT okFont = nullptr;  // the OK button's, 13 pixels
    int textWidth = 0;       // the widest item text, for the list's one column
    bool layoutReady = false;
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

std::vector<bool> ReadStates(HWND list, UINT mask, UINT wanted) {
    const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    std::vector<bool> states(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        states[static_cast<size_t>(i)] = (SendMessageW(list, LVM_GETITEMSTATE, i, mask) & mask) == wanted;
    }
    return states;
}

std::vector<bool> ReadChecks(HWND list) { return ReadStates(list, LVIS_STATEIMAGEMASK, kCheckedImage); }
std::vector<bool> ReadSelection(HWND list) { return ReadStates(list, LVIS_SELECTED, LVIS_SELECTED); }

void SetCheck(HWND list, int index, bool checked) {
    LVITEMW item{};
    item.stateMask = LVIS_STATEIMAGEMASK;
    item.state = checked ? kCheckedImage : kUncheckedImage;
    SendMessageW(list, LVM_SETITEMSTATE, index, reinterpret_cast<LPARAM>(&item));
}

// Writes the marks that differ from what the list shows.
void WriteChecks(HWND list, const std::vector<bool>& before, const std::vector<bool>& after) {
    for (size_t i = 0; i < after.size() && i < before.size(); ++i) {
        if (before[i] != after[i]) SetCheck(list, static_cast<int>(i), after[i]);
    }
}

// FillCheckList: one checked item per line, item i for line i.
void FillCheckList(PickerState& state) {
    HWND list = state.list;
    const PickerModel& model = state.model;
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LVM_SETITEMCOUNT, model.Count(), 0);
    for (size_t i = 0; i < model.Count(); ++i) {
        const int index = InsertListItem(list, static_cast<int>(i), model.ShownText(i), 0, false);
        if (index >= 0) SetCheck(list, index, true);
    }
    SendMessageW(list, LVM_SETCOLUMNWIDTH, 0, LVSCW_AUTOSIZE);
    state.textWidth = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0));
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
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

    // The one column is as wide as the widest text, and at least as wide as the list.
    RECT client{};
    GetClientRect(state.list, &client);
    SendMessageW(state.list, LVM_SETCOLUMNWIDTH, 0, std::max<LONG>(state.textWidth, client.right));
    InvalidateRect(dialog, nullptr, TRUE);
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
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS, 0, 0, 10,
        10, dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPickerListId)), instance, nullptr);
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
    FillCheckList(state);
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
        state.model.Checked() = ReadChecks(state.list);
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
    const std::vector<bool> before = ReadChecks(state.list);
    std::vector<bool> after = before;
    const bool handled = ChkAllClick(button, after) || ChkSelClick(button, ReadSelection(state.list), after);
    if (!handled) return;
    WriteChecks(state.list, before, after);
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
