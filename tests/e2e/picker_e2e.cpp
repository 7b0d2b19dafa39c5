// The file picker window under a real window system (Wine with Xvfb): each test opens the picker
// on this thread and drives it from a second thread with the messages a user's actions produce
// (check marks, selection, button clicks, keys, resizing), then looks at what it gave back.
//
//   picker_e2e.exe                         runs the tests
//   picker_e2e.exe --screenshot READY GO   shows a filled picker, creates the file READY, and
//                                          cancels once the file GO exists (for a screenshot)
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/picker_logic.h"
#include "platform/wide_text_win32.h"
#include "win32/picker_dialog.h"

namespace tarnel {
void PrintTo(const PickerRect& r, std::ostream* out) {
    *out << "{" << r.left << ", " << r.top << ", " << r.width << ", " << r.height << "}";
}
}  // namespace tarnel

namespace tarnel::win32 {
namespace {

// The picker of this process, once it shows; null when it did not appear within a minute.
HWND WaitForPicker() {
    for (int i = 0; i < 6000; ++i) {
        HWND picker = FindWindowW(kPickerWindowClass, nullptr);
        if (picker && IsWindowVisible(picker)) return picker;
        Sleep(10);
    }
    return nullptr;
}

// Opens the picker with `lines` and runs `drive` on another thread once it shows. `drive` ends
// by closing it; should it not, the picker is cancelled so that the test cannot hang.
std::string RunDriven(const std::string& lines, PickerItems items, PickerBounds& bounds,
                      const std::function<void(HWND)>& drive, HWND owner = nullptr) {
    std::thread driver([&drive] {
        HWND picker = WaitForPicker();
        if (!picker) {
            ADD_FAILURE() << "the picker did not show";
            return;
        }
        drive(picker);
        if (IsWindow(picker)) PostMessageA(picker, WM_COMMAND, IDCANCEL, 0);
    });
    const std::string result = RunPickerDialog(owner, lines, items, bounds);
    driver.join();
    return result;
}

HWND List(HWND picker) { return GetDlgItem(picker, kPickerListId); }

void Click(HWND picker, int buttonId) { SendMessageA(GetDlgItem(picker, buttonId), BM_CLICK, 0, 0); }

int ItemCount(HWND picker) { return static_cast<int>(SendMessageA(List(picker), LVM_GETITEMCOUNT, 0, 0)); }

// An item's text, read with the wide message, in the engine's text the picker was given.
std::string ItemText(HWND picker, int index) {
    wchar_t buffer[512] = {};
    LVITEMW item{};
    item.pszText = buffer;
    item.cchTextMax = 512;
    SendMessageW(List(picker), LVM_GETITEMTEXTW, index, reinterpret_cast<LPARAM>(&item));
    return tarnel::EngineFromWide(buffer);
}

bool IsChecked(HWND picker, int index) {
    const UINT state =
        static_cast<UINT>(SendMessageA(List(picker), LVM_GETITEMSTATE, index, LVIS_STATEIMAGEMASK));
    return (state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
}

void SetItemState(HWND picker, int index, UINT state, UINT mask) {
    LVITEMA item{};
    item.state = state;
    item.stateMask = mask;
    SendMessageA(List(picker), LVM_SETITEMSTATE, index, reinterpret_cast<LPARAM>(&item));
}

void SetChecked(HWND picker, int index, bool checked) {
    SetItemState(picker, index, INDEXTOSTATEIMAGEMASK(checked ? 2 : 1), LVIS_STATEIMAGEMASK);
}

void Select(HWND picker, int index) { SetItemState(picker, index, LVIS_SELECTED, LVIS_SELECTED); }

// The control with the focus in the picker's thread (GetFocus answers for the calling thread).
HWND FocusOf(HWND picker) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(picker, nullptr), &info)) return nullptr;
    return info.hwndFocus;
}

// The active window of the picker's thread.
HWND ActiveOf(HWND picker) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(picker, nullptr), &info)) return nullptr;
    return info.hwndActive;
}

// The window's text in the engine's UTF-8, as the literals here are.
std::string WindowText(HWND window) {
    wchar_t buffer[256] = {};
    GetWindowTextW(window, buffer, 256);
    return tarnel::EngineFromWide(buffer);
}

// A control's place in the picker's client area.
PickerRect ClientRectOf(HWND picker, HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(HWND_DESKTOP, picker, reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

PickerRect OuterRect(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

const std::string kEntries =
    "Movie.avi 0123ABCD\r\n"
    "other.rar 22222222\r\n"
    "MOVIE.AVI 33333333\r\n"
    "sub\\电影.srt 89ABCDEF\r\n";

// ---- What is shown ---------------------------------------------------------------------------

TEST(PickerWindowTest, ShowsEveryLineCheckedWithoutItsChecksumAndConfirmsThemAll) {
    PickerBounds bounds;
    const std::string result = RunDriven(kEntries, PickerItems::EntryNames, bounds, [](HWND picker) {
        EXPECT_EQ(kPickerCaption, WindowText(picker));
        EXPECT_EQ(picker, ActiveOf(picker));
        EXPECT_EQ(GetDlgItem(picker, kPickerButtonCsId), FocusOf(picker));  // first in tab order
        EXPECT_TRUE(GetWindowLongA(picker, GWL_EXSTYLE) & WS_EX_TOPMOST);
        EXPECT_TRUE(GetWindowLongA(picker, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
        EXPECT_TRUE(GetWindowLongA(picker, GWL_STYLE) & WS_THICKFRAME);
        EXPECT_FALSE(GetWindowLongA(List(picker), GWL_STYLE) & LVS_SINGLESEL);
        ASSERT_EQ(4, ItemCount(picker));
        const char* const shown[] = {"Movie.avi", "other.rar", "MOVIE.AVI", "sub\\电影.srt"};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(shown[i], ItemText(picker, i));
            EXPECT_TRUE(IsChecked(picker, i)) << i;
        }
        const struct {
            int id;
            const char* caption;
        } buttons[] = {{kPickerButtonCsId, "检查选定"}, {kPickerButtonUsId, "不检查选定"},
                       {kPickerButtonCaId, "全部检查"}, {kPickerButtonUaId, "全部不检查"},
                       {kPickerButtonOkId, "确定"},     {kPickerButtonCcId, "取消"}};
        for (const auto& b : buttons) EXPECT_EQ(b.caption, WindowText(GetDlgItem(picker, b.id)));
        Click(picker, kPickerButtonOkId);
    });
    EXPECT_EQ(kEntries, result);
}

TEST(PickerWindowTest, WithTheChecksumShownTheWholeLineIsTheItem) {
    PickerBounds bounds;
    const std::string result =
        RunDriven("a.txt\r\nb c.txt\r\n", PickerItems::WholeLines, bounds, [](HWND picker) {
            ASSERT_EQ(2, ItemCount(picker));
            EXPECT_EQ("b c.txt", ItemText(picker, 1));
            SetChecked(picker, 0, false);
            Click(picker, kPickerButtonOkId);
        });
    EXPECT_EQ("b c.txt\r\n", result);
}

// ---- Check marks and buttons -----------------------------------------------------------------

TEST(PickerWindowTest, TextsThatDifferOnlyInCaseFollowTheFirstItem) {
    PickerBounds bounds;
    // Unchecking the second of the two has no effect.
    EXPECT_EQ(kEntries, RunDriven(kEntries, PickerItems::EntryNames, bounds, [](HWND picker) {
                  SetChecked(picker, 2, false);
                  Click(picker, kPickerButtonOkId);
              }));
    // Unchecking the first removes both.
    EXPECT_EQ("other.rar 22222222\r\nsub\\电影.srt 89ABCDEF\r\n",
              RunDriven(kEntries, PickerItems::EntryNames, bounds, [](HWND picker) {
                  SetChecked(picker, 0, false);
                  Click(picker, kPickerButtonOkId);
              }));
    // Letter case by the locale: Greek and full-width letters of the code page count too.
    EXPECT_EQ("b.txt\r\n", RunDriven("ΩMEGA.txt\r\nωmega.TXT\r\nＡ.txt\r\nａ.txt\r\nb.txt\r\n",
                                     PickerItems::WholeLines, bounds, [](HWND picker) {
                                         SetChecked(picker, 0, false);
                                         SetChecked(picker, 2, false);
                                         Click(picker, kPickerButtonOkId);
                                     }));
}

TEST(PickerWindowTest, UncheckAllThenCheckSelectedKeepsExactlyTheSelectedItems) {
    PickerBounds bounds;
    const std::string result =
        RunDriven("a\r\nb\r\nc\r\nd\r\n", PickerItems::WholeLines, bounds, [](HWND picker) {
            Select(picker, 1);
            Select(picker, 3);
            Click(picker, kPickerButtonUaId);
            for (int i = 0; i < 4; ++i) EXPECT_FALSE(IsChecked(picker, i)) << i;
            EXPECT_EQ(List(picker), FocusOf(picker));  // the list has the focus after a check button
            Click(picker, kPickerButtonCsId);
            EXPECT_TRUE(IsChecked(picker, 1));
            EXPECT_FALSE(IsChecked(picker, 2));
            Click(picker, kPickerButtonOkId);
        });
    EXPECT_EQ("b\r\nd\r\n", result);
}

TEST(PickerWindowTest, UncheckSelectedAndCheckAll) {
    PickerBounds bounds;
    const std::string result = RunDriven("a\r\nb\r\nc\r\n", PickerItems::WholeLines, bounds, [](HWND picker) {
        Click(picker, kPickerButtonCsId);  // nothing selected: nothing changes
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(IsChecked(picker, i)) << i;
        Select(picker, 0);
        Select(picker, 2);
        Click(picker, kPickerButtonUsId);
        EXPECT_FALSE(IsChecked(picker, 0));
        EXPECT_TRUE(IsChecked(picker, 1));
        Click(picker, kPickerButtonCaId);
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(IsChecked(picker, i)) << i;
        Click(picker, kPickerButtonUsId);
        Click(picker, kPickerButtonOkId);
    });
    EXPECT_EQ("b\r\n", result);
}

TEST(PickerWindowTest, UncheckingEverythingGivesAnEmptyText) {
    PickerBounds bounds;
    EXPECT_EQ("", RunDriven("a\r\nb\r\n", PickerItems::WholeLines, bounds, [](HWND picker) {
                  Click(picker, kPickerButtonUaId);
                  Click(picker, kPickerButtonOkId);
              }));
    EXPECT_EQ("", RunDriven("", PickerItems::WholeLines, bounds, [](HWND picker) {
                  EXPECT_EQ(0, ItemCount(picker));
                  Click(picker, kPickerButtonOkId);
              }));
}

// The point of an item's check box in the list, found by the list's own hit test.
POINT CheckBoxPoint(HWND picker, int index) {
    RECT bounds{};
    bounds.left = LVIR_BOUNDS;
    SendMessageA(List(picker), LVM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&bounds));
    for (int x = bounds.left; x < bounds.left + 60; ++x) {
        LVHITTESTINFO hit{};
        hit.pt = {x, (bounds.top + bounds.bottom) / 2};
        SendMessageA(List(picker), LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
        if (hit.iItem == index && (hit.flags & LVHT_ONITEMSTATEICON) != 0) return hit.pt;
    }
    ADD_FAILURE() << "no check box found for item " << index;
    return {0, 0};
}

// Returns once the picker's thread has handled the messages posted to the list so far. A sent
// message is no such barrier: the thread takes sent messages before posted ones. So a posted
// message with a visible effect follows them (a text colour of its own, which the list stores as
// given), the test waits until the effect is there, and the list's colour is put back.
void AwaitPosted(HWND picker) {
    static int round = 0;
    const LRESULT colour = SendMessageA(List(picker), LVM_GETTEXTCOLOR, 0, 0);
    const LPARAM mark = 0x00010000 + ++round;
    PostMessageA(List(picker), LVM_SETTEXTCOLOR, 0, mark);
    for (int i = 0; i < 2000 && SendMessageA(List(picker), LVM_GETTEXTCOLOR, 0, 0) != mark; ++i) Sleep(5);
    ASSERT_EQ(mark, SendMessageA(List(picker), LVM_GETTEXTCOLOR, 0, 0)) << "the picker did not take its input";
    SendMessageA(List(picker), LVM_SETTEXTCOLOR, 0, colour);
}

// What a user's click or key sends, handled by the picker's thread in its turn.
void ClickAt(HWND picker, POINT point) {
    const LPARAM at = MAKELPARAM(point.x, point.y);
    PostMessageA(List(picker), WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(List(picker), WM_LBUTTONUP, 0, at);
    AwaitPosted(picker);
}

void PressSpace(HWND picker) {
    PostMessageA(List(picker), WM_KEYDOWN, VK_SPACE, 1);
    PostMessageA(List(picker), WM_CHAR, ' ', 1);
    PostMessageA(List(picker), WM_KEYUP, VK_SPACE, 0xC0000001);
    AwaitPosted(picker);
}

TEST(PickerWindowTest, AClickOnACheckBoxAndTheSpaceBarToggleAMark) {
    PickerBounds bounds;
    const std::string result =
        RunDriven("a\r\nb\r\nc\r\nd\r\n", PickerItems::WholeLines, bounds, [](HWND picker) {
            ClickAt(picker, CheckBoxPoint(picker, 0));
            EXPECT_FALSE(IsChecked(picker, 0));
            ClickAt(picker, CheckBoxPoint(picker, 3));
            ClickAt(picker, CheckBoxPoint(picker, 3));
            EXPECT_TRUE(IsChecked(picker, 3));  // twice: checked again
            SendMessageA(picker, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(List(picker)), TRUE);
            SetItemState(picker, 2, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
            PressSpace(picker);
            EXPECT_FALSE(IsChecked(picker, 2));
            EXPECT_TRUE(IsChecked(picker, 1));
            Click(picker, kPickerButtonOkId);
        });
    EXPECT_EQ("b\r\nd\r\n", result);
}

// A list of 200,000 items, as a large set has: every item is there at once, the marks of all of
// them change in one step, and the column grows to the widest text, measured while the picker
// answers (the last line is the widest).
TEST(PickerWindowTest, ALongListShowsEveryItemAndItsColumnFitsTheWidestText) {
    std::string lines;
    const int count = 200000;
    for (int i = 0; i < count - 1; ++i) lines += "part" + std::to_string(i) + ".rar 0123ABCD\r\n";
    const std::string widest = "the widest name of all the parts in this very long list.rar";
    lines += widest + " 89ABCDEF\r\n";
    PickerBounds bounds;
    const std::string result = RunDriven(lines, PickerItems::EntryNames, bounds, [&](HWND picker) {
        ASSERT_EQ(count, ItemCount(picker));
        EXPECT_EQ(widest, ItemText(picker, count - 1));
        EXPECT_EQ("part123456.rar", ItemText(picker, 123456));
        Click(picker, kPickerButtonUaId);
        EXPECT_FALSE(IsChecked(picker, 0));
        EXPECT_FALSE(IsChecked(picker, count - 1));
        SetChecked(picker, count - 1, true);
        // The column: at least as wide as the widest text in the list's font, once measured.
        HDC dc = GetDC(List(picker));
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(List(picker), WM_GETFONT, 0, 0)));
        const std::wstring wide = WideFromEngine(widest);
        SIZE size{};
        GetTextExtentPoint32W(dc, wide.data(), static_cast<int>(wide.size()), &size);
        ReleaseDC(List(picker), dc);
        int width = 0;
        for (int i = 0; i < 1000 && width < size.cx; ++i) {
            width = static_cast<int>(SendMessageA(List(picker), LVM_GETCOLUMNWIDTH, 0, 0));
            Sleep(10);
        }
        EXPECT_GE(width, size.cx);
        Click(picker, kPickerButtonOkId);
    });
    EXPECT_EQ(widest + " 89ABCDEF\r\n", result);
}

// ---- Closing ---------------------------------------------------------------------------------

TEST(PickerWindowTest, CancelEscapeAndTheCloseBoxGiveNothing) {
    const std::function<void(HWND)> closers[] = {
        [](HWND picker) { Click(picker, kPickerButtonCcId); },
        [](HWND picker) {
            // A key goes to the control with the focus, through the dialog's message loop.
            HWND list = List(picker);
            SendMessageA(picker, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(list), TRUE);
            PostMessageA(list, WM_KEYDOWN, VK_ESCAPE, 1);
            PostMessageA(list, WM_KEYUP, VK_ESCAPE, 0xC0000001);
        },
        [](HWND picker) { SendMessageA(picker, WM_SYSCOMMAND, SC_CLOSE, 0); },
    };
    int which = 0;
    for (const auto& close : closers) {
        PickerBounds bounds;
        EXPECT_EQ("", RunDriven("a\r\nb\r\n", PickerItems::WholeLines, bounds,
                                [&close](HWND picker) {
                                    close(picker);
                                    for (int i = 0; i < 500 && IsWindow(picker); ++i) Sleep(10);
                                    EXPECT_FALSE(IsWindow(picker));
                                }))
            << which;
        EXPECT_EQ(250, bounds.width) << which;  // the bounds are kept after a cancel too
        ++which;
    }
}

TEST(PickerWindowTest, EnterOnTheListDoesNotConfirm) {
    PickerBounds bounds;
    // Posted messages are handled in order: were Enter to confirm, the cancel after it would
    // come too late.
    EXPECT_EQ("", RunDriven("a\r\n", PickerItems::WholeLines, bounds, [](HWND picker) {
                  HWND list = List(picker);
                  SendMessageA(picker, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(list), TRUE);
                  PostMessageA(list, WM_KEYDOWN, VK_RETURN, 1);
                  PostMessageA(list, WM_KEYUP, VK_RETURN, 0xC0000001);
                  PostMessageA(picker, WM_COMMAND, MAKEWPARAM(kPickerButtonCcId, BN_CLICKED),
                               reinterpret_cast<LPARAM>(GetDlgItem(picker, kPickerButtonCcId)));
              }));
}

TEST(PickerWindowTest, TheOwnerIsDisabledWhileThePickerShows) {
    HWND owner = CreateWindowExA(0, "STATIC", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                                 nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(nullptr, owner);
    PickerBounds bounds;
    RunDriven(
        "a\r\n", PickerItems::WholeLines, bounds,
        [owner](HWND picker) {
            EXPECT_FALSE(IsWindowEnabled(owner));
            EXPECT_EQ(owner, GetWindow(picker, GW_OWNER));
            Click(picker, kPickerButtonCcId);
        },
        owner);
    EXPECT_TRUE(IsWindowEnabled(owner));
    DestroyWindow(owner);
}

// An owner that cancels its picker when it is asked to close, as the main window does while its
// check worker waits for the picker: the message reaches it through the picker's modal loop.
LRESULT CALLBACK CancellingOwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        CancelPicker(window);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST(PickerWindowTest, CancelPickerFromTheOwnersHandlerEndsItWithNothing) {
    WNDCLASSA ownerClass{};
    ownerClass.lpfnWndProc = CancellingOwnerProc;
    ownerClass.hInstance = GetModuleHandleA(nullptr);
    ownerClass.lpszClassName = "PickerTestCancellingOwner";
    RegisterClassA(&ownerClass);
    HWND owner = CreateWindowExA(0, ownerClass.lpszClassName, "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                 200, 100, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(nullptr, owner);
    PickerBounds bounds;
    EXPECT_EQ("", RunDriven(
                      "a\r\nb\r\n", PickerItems::WholeLines, bounds,
                      [owner](HWND picker) {
                          PostMessageA(owner, WM_CLOSE, 0, 0);
                          for (int i = 0; i < 500 && IsWindow(picker); ++i) Sleep(10);
                          EXPECT_FALSE(IsWindow(picker));  // gone before the driver's own cancel
                      },
                      owner));
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(250, bounds.width);  // the bounds are kept, as after Cancel
    DestroyWindow(owner);
}

// ---- Place and size --------------------------------------------------------------------------

TEST(PickerWindowTest, UnsetOrTooSmallBoundsCentreAMinimumWindow) {
    const PickerBounds saved[] = {{-1, -1, -1, -1}, {100, 80, 239, 300}, {100, -1, 400, 300}};
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const PickerRect centred{(screenWidth - 250) / 2, (screenHeight - 250) / 2, 250, 250};
    for (const PickerBounds& start : saved) {
        PickerBounds bounds = start;
        PickerRect shown;
        RunDriven("a\r\n", PickerItems::WholeLines, bounds, [&shown](HWND picker) {
            shown = OuterRect(picker);
            Click(picker, kPickerButtonOkId);
        });
        EXPECT_EQ(centred, shown) << start.width;
        EXPECT_EQ(centred, (PickerRect{bounds.left, bounds.top, bounds.width, bounds.height}));
    }
}

TEST(PickerWindowTest, SavedBoundsAreUsedAndTheControlsFollowTheSize) {
    PickerBounds bounds{100, 80, 400, 300};
    RunDriven("a\r\nb\r\n", PickerItems::WholeLines, bounds, [](HWND picker) {
        EXPECT_EQ((PickerRect{100, 80, 400, 300}), OuterRect(picker));
        EXPECT_EQ((PickerRect{5, 5, 382, 200}), ClientRectOf(picker, List(picker)));
        EXPECT_EQ((PickerRect{195, 250, 190, 17}),
                  ClientRectOf(picker, GetDlgItem(picker, kPickerButtonCcId)));
        EXPECT_EQ((PickerRect{5, 210, 190, 17}), ClientRectOf(picker, GetDlgItem(picker, kPickerButtonCsId)));

        // Resizing moves the controls; the window cannot get smaller than 250 x 250.
        SetWindowPos(picker, nullptr, 0, 0, 250, 250, SWP_NOMOVE | SWP_NOZORDER);
        EXPECT_EQ((PickerRect{5, 5, 232, 150}), ClientRectOf(picker, List(picker)));
        EXPECT_EQ((PickerRect{120, 200, 115, 17}),
                  ClientRectOf(picker, GetDlgItem(picker, kPickerButtonCcId)));
        SetWindowPos(picker, nullptr, 0, 0, 100, 120, SWP_NOMOVE | SWP_NOZORDER);
        const PickerRect smallest = OuterRect(picker);
        EXPECT_EQ(250, smallest.width);
        EXPECT_EQ(250, smallest.height);
        SetWindowPos(picker, nullptr, 150, 90, 500, 420, SWP_NOZORDER);
        Click(picker, kPickerButtonCcId);
    });
    EXPECT_EQ(150, bounds.left);
    EXPECT_EQ(90, bounds.top);
    EXPECT_EQ(500, bounds.width);
    EXPECT_EQ(420, bounds.height);
}

// ---- The screenshot mode ---------------------------------------------------------------------

bool FileExists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

int ShowForScreenshot(const char* readyPath, const char* goPath) {
    const std::string lines =
        "CD1\\movie.cd1.avi 0123ABCD\r\n"
        "CD2\\movie.cd2.avi 1A2B3C4D\r\n"
        "字幕\\简体中文.srt 89ABCDEF\r\n"
        "字幕\\繁體中文.srt 12345678\r\n"
        "sample\\sample.mkv DEADBEEF\r\n"
        "release.nfo 0BADF00D\r\n"
        "封面.jpg CAFEBABE\r\n"
        "readme.txt 00000000\r\n";
    PickerBounds bounds;
    std::thread driver([readyPath, goPath] {
        HWND picker = WaitForPicker();
        if (!picker) return;
        SetChecked(picker, 3, false);
        SetChecked(picker, 6, false);
        Select(picker, 1);
        Select(picker, 2);
        SendMessageA(picker, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(List(picker)), TRUE);
        Sleep(300);  // let it paint
        HANDLE ready = CreateFileA(readyPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (ready != INVALID_HANDLE_VALUE) CloseHandle(ready);
        for (int i = 0; i < 6000 && !FileExists(goPath); ++i) Sleep(10);
        PostMessageA(picker, WM_COMMAND, IDCANCEL, 0);
    });
    RunPickerDialog(nullptr, lines, PickerItems::EntryNames, bounds);
    driver.join();
    return 0;
}

}  // namespace
}  // namespace tarnel::win32

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--screenshot") == 0) {
        return tarnel::win32::ShowForScreenshot(argv[2], argv[3]);
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
