// The main window's parts on a real window system (Wine with Xvfb, run by run_e2e.sh): the
// result lists (row caps, texts by tag, the size column, column order, sorting, colours, the
// hidden column's width limit), the worker's hand-offs through window messages, and the
// forwarding of a second start.
#include <windows.h>
// After windows.h, which they need.
#include <commctrl.h>
#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/result_layout.h"
#include "app/sounds.h"
#include "platform/wide_text_win32.h"
#include "win32/forwarding.h"
#include "win32/result_lists.h"
#include "win32/window_basics.h"
#include "win32/window_host.h"
#include "win32/window_messages.h"

namespace tarnel::win32 {
namespace {

// A top-level window that is never shown, as the lists' parent; its procedure runs the calls
// of `calls` the way the main window's does.
class HostWindow {
public:
    // Windows of one class name may be made many times in a run: after the first, RegisterClassW
    // fails and the earlier registration serves, so its result is not looked at. A caller that
    // passes calls must keep it alive longer than this object.
    explicit HostWindow(const wchar_t* className = L"TarnelTestHost", WindowCalls* calls = nullptr)
        : calls_(calls) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = &HostWindow::Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = className;
        RegisterClassW(&wc);
        // The last argument carries this object to Proc, which gets its first messages before
        // CreateWindowExW returns. Until then window_ is still null, so Proc has to work with its
        // own window argument.
        window_ = CreateWindowExW(0, className, L"host", WS_OVERLAPPEDWINDOW, 0, 0, 600, 400, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), this);
    }
    // DestroyWindow works only on the thread that created the window, so a HostWindow must be
    // built and destroyed on the same thread.
    ~HostWindow() { DestroyWindow(window_); }
    HWND Handle() const { return window_; }

    // Requests that ReadForwardedRequest refuses leave no entry, so the size counts the accepted
    // ones.
    std::vector<std::pair<ULONG_PTR, std::string>> copies;  // WM_COPYDATA received: code, path

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE) {
            SetWindowLongPtrW(
                window, GWLP_USERDATA,
                reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
        }
        // Null for messages that come before WM_NCCREATE, such as WM_GETMINMAXINFO; those go
        // straight to the default procedure.
        auto* self = reinterpret_cast<HostWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self != nullptr) {
            // The lParam is handed on unchecked: RunSent and RunPosted have to tell their own
            // calls from a stray value.
            if (message == kMsgSyncCall && self->calls_) self->calls_->RunSent(lParam);
            if (message == kMsgPostedCall && self->calls_) self->calls_->RunPosted(lParam);
            if (message == WM_COPYDATA) {
                // The sender's data is valid only while this message is handled, so the path is
                // kept as a string of its own.
                const auto& data = *reinterpret_cast<const COPYDATASTRUCT*>(lParam);
                if (const std::optional<ForwardedRequest> request = ReadForwardedRequest(data)) {
                    self->copies.emplace_back(data.dwData, request->path);
                }
                return 0;
            }
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    HWND window_ = nullptr;
    WindowCalls* calls_;
};

// A cell's text as the list view holds it, read with the wide message.
std::wstring WideCellText(HWND list, int row, int column) {
    wchar_t text[512] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = 512;
    // The row travels in wParam and the column in iSubItem. The column is the control's index, not
    // the place where it shows, so reordering does not change which cell is read. Text past 511
    // units is cut.
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
}

// The same in the engine's text the list was given.
std::string CellText(HWND list, int row, int column) {
    return EngineFromWide(WideCellText(list, row, column));
}

// The caption is the row's colour as a decimal COLORREF: 65280 is 0x00FF00, green, and 255 is red.
// The data is indexed by column tag: 1 name, 2 path, 3 state, 4 size; index 0 stays empty.
ListRow FileRowOf(const std::string& name, const std::string& caption = "65280") {
    return {caption, {"", name, "C:\\set\\", " - 好 -", "1.234", ""}};
}

class ResultListTest : public ::testing::Test {
protected:
    ResultListTest() {
        archive.Create(host.Handle(), 10, kArchiveColumns, nullptr, kArchiveRowCap,
                       RowColouring::ByRowColour);
        status.Create(host.Handle(), 11, kStatusColumns, nullptr, kStatusRowCap, RowColouring::ByCounts);
    }

    // Goes by the order shown, with the hidden column at position 0.
    std::vector<std::string> Captions(const ResultListView& list) {
        std::vector<std::string> captions;
        for (int position = 0; position < list.ColumnCount(); ++position)
            captions.push_back(list.CaptionAt(position));
        return captions;
    }

    // Declared before the lists so that their parent window is there first and outlives both list
    // objects.
    HostWindow host;
    ResultListView archive;
    ResultListView status;
};

// A list settles at one row more than its cap. With a cap of 3, the five rows row0 to row4 would
// leave row1 to row4: four rows, the newest at index 3.
TEST_F(ResultListTest, RowCapsDropTheTopRowAboveTheirLimits) {
    struct Case {
        ResultListView* list;
        int cap;
    };
    for (const Case& c : {Case{&archive, kArchiveRowCap}, Case{&status, kStatusRowCap}}) {
        SCOPED_TRACE(c.cap);
        for (int i = 0; i < c.cap + 2; ++i) c.list->AddRow(FileRowOf("row" + std::to_string(i)), c.cap);
        EXPECT_EQ(c.cap + 1, c.list->RowCount());
        EXPECT_EQ("row1", c.list->RowAt(0)->data[1]);
        EXPECT_EQ("row" + std::to_string(c.cap + 1), c.list->RowAt(c.cap)->data[1]);
        c.list->Clear();
        EXPECT_EQ(0, c.list->RowCount());
        EXPECT_EQ(nullptr, c.list->RowAt(0));
    }
}

TEST_F(ResultListTest, CellsShowTheDataOfTheirColumnsTags) {
    archive.AddRow(FileRowOf("a.rar", "255"), kArchiveRowCap);
    EXPECT_EQ("255", CellText(archive.Handle(), 0, 0));
    EXPECT_EQ("a.rar", CellText(archive.Handle(), 0, 1));
    EXPECT_EQ("C:\\set\\", CellText(archive.Handle(), 0, 2));
    EXPECT_EQ(" - 好 -", CellText(archive.Handle(), 0, 3));
    // Moving columns changes where they show, never what.
    archive.ApplyColumnOrder("321");
    // Tag 3 now shows first, yet the cell at index 1 still holds the name.
    EXPECT_EQ("321", archive.OrderText());
    EXPECT_EQ("a.rar", CellText(archive.Handle(), 0, 1));
}

// The controls are Unicode controls: the engine's text reaches them as its characters, whatever
// the engine's form, and comes back the same.
TEST_F(ResultListTest, CellsAndWindowTextsHoldTheCharactersOfTheEnginesText) {
    archive.AddRow(FileRowOf("影片.part1.rar"), kArchiveRowCap);
    EXPECT_EQ(L"影片.part1.rar", WideCellText(archive.Handle(), 0, 1));
    EXPECT_EQ(L" - 好 -", WideCellText(archive.Handle(), 0, 3));
    archive.SetHiddenCaption("隐藏");
    wchar_t column[32] = {};
    LVCOLUMNW read{};
    read.mask = LVCF_TEXT;
    read.pszText = column;
    read.cchTextMax = 32;
    // Asks the control itself rather than CaptionAt, so the check covers what the control
    // received.
    SendMessageW(archive.Handle(), LVM_GETCOLUMNW, 0, reinterpret_cast<LPARAM>(&read));
    EXPECT_EQ(std::wstring(L"隐藏"), column);

    // Reads the caption back with the plain wide call before using WindowTextEngine; a round trip
    // alone would also pass if both conversions were wrong in matching ways.
    SetWindowTextEngine(host.Handle(), "正在等候线程的终止..");
    wchar_t caption[64] = {};
    GetWindowTextW(host.Handle(), caption, 64);
    EXPECT_EQ(std::wstring(L"正在等候线程的终止.."), caption);
    EXPECT_EQ("正在等候线程的终止..", WindowTextEngine(host.Handle()));
}

TEST_F(ResultListTest, TheSizeColumnComesAndGoesAtItsPlaceAndKeepsItsData) {
    archive.AddRow(FileRowOf("a.rar"), kArchiveRowCap);
    // A result of 0 means that no column has this tag; index 0 is the hidden column, so it cannot
    // be mistaken for a find.
    EXPECT_EQ(0, archive.FindColumnByTag(kSizeColumnTag));
    // The result tells whether anything changed. In "1243" the size column, tag 4, stands between
    // path and state; hiding it later leaves "123".
    EXPECT_TRUE(ShowSizeColumn(archive, true, "1243"));
    EXPECT_EQ((std::vector<std::string>{".", "名称", "路径", "文件大小", "状态"}), Captions(archive));
    EXPECT_EQ("1243", archive.OrderText());
    EXPECT_EQ("1.234", CellText(archive.Handle(), 0, 4));  // the row kept its size while hidden
    EXPECT_FALSE(ShowSizeColumn(archive, true, "1243"));   // shown already
    EXPECT_TRUE(ShowSizeColumn(archive, false, "1243"));
    EXPECT_EQ("123", archive.OrderText());
    EXPECT_EQ(0, archive.FindColumnByTag(kSizeColumnTag));
    // The order may name tag 4 while that column is hidden; the column then comes back at the
    // place given to ShowSizeColumn, here the last.
    archive.ApplyColumnOrder("3124");
    EXPECT_TRUE(ShowSizeColumn(archive, true, "3124"));
    EXPECT_EQ("3124", archive.OrderText());
    EXPECT_EQ("1.234", CellText(archive.Handle(), 0, 4));
}

TEST_F(ResultListTest, WidthsGoByTagAndAnUnknownTagReadsFifty) {
    archive.SetColumnWidth(2, 201);
    EXPECT_EQ(201, archive.GetColumnWidth(2));
    EXPECT_EQ(50, archive.GetColumnWidth(kSizeColumnTag));
    EXPECT_EQ(50, archive.GetColumnWidth(0));  // the hidden column is not among positions 1 and up
    status.SetColumnWidth(1, 233);
    EXPECT_EQ(233, status.GetColumnWidth(1));
    // No width was set for this column, so it still has the one it was created with.
    EXPECT_EQ(75, status.GetColumnWidth(2));
}

TEST_F(ResultListTest, TheHiddenColumnCannotBeMadeWiderThanOnePixel) {
    // Sent straight to the control, past SetColumnWidth. HostWindow does nothing with the list's
    // notifications, so the limit has to hold without help from the parent.
    SendMessageA(archive.Handle(), LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(120, 0));
    EXPECT_LE(SendMessageA(archive.Handle(), LVM_GETCOLUMNWIDTH, 0, 0), kHiddenColumnMaxWidth);
    archive.SetHiddenCaption("颜色");
    EXPECT_EQ("颜色", archive.CaptionAt(0));
}

TEST_F(ResultListTest, SortingComparesTextOfOneDataFieldOnce) {
    const char* const goods[] = {"9", "10", "100", "11"};
    for (const char* good : goods)
        status.AddRow({" ", {"", std::string("x") + good, "20", good, "0", "0"}}, kStatusRowCap);
    // Compared as text, "10" comes before "100" because it is its beginning, and "9" comes last
    // because its first character is the greatest.
    status.SortBy(3);
    std::vector<std::string> order;
    for (int i = 0; i < status.RowCount(); ++i) order.push_back(status.RowAt(i)->data[3]);
    EXPECT_EQ((std::vector<std::string>{"10", "100", "11", "9"}), order);
    EXPECT_EQ("10", CellText(status.Handle(), 0, 3));  // the items moved with their rows
    // By its field 3, "1", this row would sort first; it lands at index 4 because the sort is not
    // kept up for later rows.
    status.AddRow({"", {"", "a", "1", "1", "0", "0"}}, kStatusRowCap);
    EXPECT_EQ("a", status.RowAt(4)->data[1]);  // a later row goes at the end
}

TEST_F(ResultListTest, CustomDrawColoursCellsByTheRowsCaption) {
    ListColors colors;
    // A COLORREF holds blue in its high byte and red in its low one, so 0x112233 is the RGB(0x33,
    // 0x22, 0x11) expected below.
    colors.background = 0x112233;
    archive.AddRow(FileRowOf("bad", "255"), kArchiveRowCap);
    archive.AddRow(FileRowOf("odd", "not a number"), kArchiveRowCap);
    status.AddRow({" ", {"", "x.sfv", "3", "2", "1", "0"}}, kStatusRowCap);
    status.AddRow({"", {"", "y.sfv", "3", "3", "0", "0"}}, kStatusRowCap);
    struct Case {
        ResultListView* list;
        int row;
        COLORREF text;
    };
    // The status rows carry no colour number: the counts 3, 2, 1, 0 are expected in red and 3, 3,
    // 0, 0 in green.
    const Case cases[] = {
        {&archive, 0, RGB(255, 0, 0)},
        {&archive, 1, RGB(0, 255, 0)},  // a caption that is not a number: the good colour
        {&status, 0, RGB(255, 0, 0)},
        {&status, 1, RGB(0, 255, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // Stands in for the control's notification: the row comes through the item's lParam, and
        // the stages follow in the order in which a list view sends them.
        NMLVCUSTOMDRAW draw{};
        draw.nmcd.lItemlParam = reinterpret_cast<LPARAM>(c.list->RowAt(c.row));
        draw.nmcd.dwDrawStage = CDDS_PREPAINT;
        // A list view asks about items only after this answer, and about cells only after the next
        // one; without either, the cell colours would never be asked for.
        EXPECT_EQ(CDRF_NOTIFYITEMDRAW, c.list->CustomDraw(draw, colors));
        draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
        EXPECT_NE(0, c.list->CustomDraw(draw, colors) & CDRF_NOTIFYSUBITEMDRAW);
        draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
        c.list->CustomDraw(draw, colors);
        EXPECT_EQ(c.text, draw.clrText);
        EXPECT_EQ(RGB(0x33, 0x22, 0x11), draw.clrTextBk);
    }
}

// Pumps the calling thread's messages until `done`, for at most ten seconds.
template <typename Done>
bool PumpUntil(Done done) {
    // The unsigned difference stays right even when the tick count wraps to zero.
    const DWORD start = GetTickCount();
    MSG msg;
    while (!done()) {
        if (GetTickCount() - start > 10000) return false;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        // The condition can become true without any message arriving, so the wait is bounded to 20
        // ms before it is tested again. PeekMessageA also runs the messages that other threads
        // send, which is what releases a worker blocked in a send.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return true;
}

// The text a tip window shows now, or "" when it does not show.
std::string ShownTip(HWND tip) {
    if (!IsWindowVisible(tip)) return std::string();
    wchar_t text[1024] = {};
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    if (!SendMessageW(tip, TTM_GETCURRENTTOOLW, 0, reinterpret_cast<LPARAM>(&tool))) return std::string();
    tool.lpszText = text;
    SendMessageW(tip, TTM_GETTEXTW, 1024, reinterpret_cast<LPARAM>(&tool));
    return EngineFromWide(text);
}

// The pointer over a cell of a shown list, as a user moves it there.
void PointAtCell(HWND list, int row, int column) {
    RECT cell{};
    cell.top = column;
    cell.left = LVIR_BOUNDS;
    SendMessageW(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell));
    POINT point{cell.left + 8, (cell.top + cell.bottom) / 2};
    ClientToScreen(list, &point);
    SetCursorPos(point.x, point.y);
}

TEST_F(ResultListTest, ATipOverAStatusCellShowsItsWholeTextAndFollowsThePointer) {
    ShowWindow(host.Handle(), SW_SHOWNORMAL);
    SetWindowPos(archive.Handle(), nullptr, 0, 0, 580, 300, SWP_NOZORDER);
    archive.ShowCellTips(kArchiveStatusTag);
    const std::string reason = " -!坏!- (Could not be opened: 共享冲突。)";
    archive.AddRow({"255", {"", "locked.rar", "C:\\set\\", reason, "", ""}}, kArchiveRowCap);
    archive.AddRow(FileRowOf("b.rar"), kArchiveRowCap);
    archive.ResumeRedraw();
    const int statusColumn = 3;  // by creation: hidden, name, path, status
    ASSERT_EQ(kArchiveStatusTag, archive.TagOfColumn(statusColumn));
    HWND tip = archive.TipWindow();
    ASSERT_NE(nullptr, tip);

    PointAtCell(archive.Handle(), 0, statusColumn);
    EXPECT_TRUE(PumpUntil([&] { return ShownTip(tip) == reason; })) << ShownTip(tip);
    // Another column shows no tip; the next row's status cell shows its own text.
    PointAtCell(archive.Handle(), 1, 1);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(tip); }));
    PointAtCell(archive.Handle(), 1, statusColumn);
    EXPECT_TRUE(PumpUntil([&] { return ShownTip(tip) == " - 好 -"; })) << ShownTip(tip);
    ShowWindow(host.Handle(), SW_HIDE);
}

// The wide command line splits as the program always split its line: blanks part the arguments,
// quotes group them, an empty pair of quotes where an argument starts is passed over, and a
// character past ASCII never parts or groups anything, even one whose UTF-16 unit ends in the
// byte of a blank or a quote (U+4E20, U+4E22).
TEST(CommandLineTest, TheWideLineSplitsAsTheLineAlwaysDidAndEachArgumentReachesTheEngine) {
    struct Case {
        const wchar_t* line;
        std::vector<std::wstring> args;
    };
    // The program's name is dropped, quoted or not, so a line with nothing else gives no
    // arguments. Quotes inside an argument vanish without parting it: a"丠 丢"b becomes a丠 丢b.
    // CommandLineToArgvW would give a third, empty argument for the line with the empty quotes.
    const Case cases[] = {
        {L"\"C:\\Program Files\\Tarnel.exe\" -TestFile \"C:\\影片\\a b.sfv\"",
         {L"-TestFile", L"C:\\影片\\a b.sfv"}},
        {L"Tarnel.exe  -TestFolder\tC:\\丠丢\\说明", {L"-TestFolder", L"C:\\丠丢\\说明"}},
        {L"Tarnel.exe -TestFile C:\\한국\\세트.sfv", {L"-TestFile", L"C:\\한국\\세트.sfv"}},
        {L"p a \"\" b", {L"a", L"b"}},
        {L"p a\"丠 丢\"b", {L"a丠 丢b"}},
        {L"Tarnel.exe", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> expected;
        for (const std::wstring& argument : c.args) expected.push_back(EngineFromWide(argument));
        EXPECT_EQ(expected, CommandLineArguments(c.line)) << EngineFromWide(c.line);
    }
}

TEST(CommandLineTest, TheEngineTextKeepsEveryUnitOfAWideText) {
    // 0xD800 is half of a surrogate pair, here with no second half. A strict conversion would
    // replace it, and the text would not come back the same.
    for (const std::wstring& text : {std::wstring(L"C:\\한국\\Tarnel.exe"), std::wstring(L"影片 \"x\""),
                                     std::wstring(1, wchar_t(0xD800)) + L"a", std::wstring()}) {
        EXPECT_EQ(text, WideFromEngine(EngineFromWide(text)));
    }
    // The round trip would pass for any reversible form; this pins ordinary text to UTF-8. The
    // cast fits u8 literals of either char or char8_t.
    EXPECT_EQ(reinterpret_cast<const char*>(u8"C:\\한국"), EngineFromWide(L"C:\\한국"));
}

TEST(WindowCallsTest, SentCallsRunOnTheWindowThreadAndPostedOnesAfter) {
    WindowCalls calls;
    HostWindow window(L"TarnelTestCalls", &calls);
    calls.Attach(window.Handle());
    const DWORD windowThread = GetCurrentThreadId();
    DWORD ranOn = 0;
    bool posted = false;
    bool thrown = false;
    bool finished = false;
    // The worker blocks in Send until this thread handles the message, so the pumping must come
    // before the join; the other way round, both would wait forever.
    std::thread worker([&] {
        calls.Send([&] { ranOn = GetCurrentThreadId(); });
        try {
            // The exception is raised on the window's thread and has to come out of Send on the
            // worker.
            calls.Send([] { throw std::runtime_error("from the window"); });
        } catch (const std::runtime_error&) {
            thrown = true;
        }
        calls.Post([&] { posted = true; });
        finished = true;
    });
    // Waits for the posted call too: it may still be queued when the worker ends, and it writes to
    // a local of this test.
    EXPECT_TRUE(PumpUntil([&] { return finished && posted; }));
    worker.join();
    EXPECT_EQ(windowThread, ranOn);
    EXPECT_TRUE(thrown);
    // On the window thread itself a call runs at once.
    bool direct = false;
    // Nothing pumps messages before the check, so the call must have run by the time Send returns.
    calls.Send([&] { direct = true; });
    EXPECT_TRUE(direct);
}

TEST(WindowCallsTest, AMessageThatCarriesNoCallOfOursIsIgnored) {
    WindowCalls calls;
    HostWindow window(L"TarnelTestStray", &calls);
    calls.Attach(window.Handle());
    int stray = 12345;
    // The address is a valid one but belongs to no call. The sent messages are handled inside
    // SendMessageA, the posted one in the loop below; the unchanged number shows that nothing
    // wrote through the pointer.
    SendMessageA(window.Handle(), kMsgSyncCall, 0, reinterpret_cast<LPARAM>(&stray));
    PostMessageA(window.Handle(), kMsgPostedCall, 0, reinterpret_cast<LPARAM>(&stray));
    SendMessageA(window.Handle(), kMsgSyncCall, 0, 0);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    EXPECT_EQ(12345, stray);
}

TEST(ForwardingTest, ASecondStartsRequestReachesTheWindowOfTheClass) {
    HostWindow main(kMainWindowClass);
    // Stops here if another window of the main window's class is found instead, as the requests
    // would go to that one.
    ASSERT_EQ(main.Handle(), FindMainWindow());
    // Sent from another thread, as another process sends it: the window handles it on its own.
    bool sent = false;
    std::thread second([&] {
        ForwardCheckRequest(FindMainWindow(), 66, "C:\\集\\");
        // 70 lies outside the request codes 64 to 67, so just the first request may show up in
        // copies.
        ForwardCheckRequest(FindMainWindow(), 70, "C:\\ignored");
        sent = true;
    });
    EXPECT_TRUE(PumpUntil([&] { return sent; }));
    second.join();
    ASSERT_EQ(1u, main.copies.size());
    EXPECT_EQ(66u, main.copies[0].first);
    EXPECT_EQ("C:\\集\\", main.copies[0].second);
}

TEST(ForwardingTest, RequestsAreReadByCodeAndTheTextUpToItsZero) {
    // The array has 14 bytes: 8 of path, a zero, "tail" and the closing zero. The path must end at
    // the first zero, not at cbData.
    char payload[] = "C:\\a.sfv\0tail";
    COPYDATASTRUCT data{};
    data.cbData = sizeof payload;
    data.lpData = payload;
    // 64 is a file with all entries, 65 a file with picked ones, 66 a folder with all, 67 a folder
    // with picked ones.
    for (const ULONG_PTR code : {64u, 65u, 66u, 67u}) {
        data.dwData = code;
        const std::optional<ForwardedRequest> request = ReadForwardedRequest(data);
        ASSERT_TRUE(request.has_value()) << code;
        EXPECT_EQ("C:\\a.sfv", request->path);
        EXPECT_EQ(code >= 66 ? CheckTarget::Folder : CheckTarget::SfvFile, request->request.target);
        EXPECT_EQ(code == 65 || code == 67 ? EntryChoice::Picked : EntryChoice::All, request->request.choice);
    }
    data.dwData = 63;
    EXPECT_FALSE(ReadForwardedRequest(data).has_value());
    data.dwData = kTestDropCode;
    EXPECT_FALSE(ReadForwardedRequest(data).has_value());
}

// ---- The check host's sounds ---------------------------------------------------------------------

class RecordingMci final : public MciSender {
public:
    // Called on the worker while the test reads from its own thread, hence the lock. Zero is MCI's
    // code for success.
    uint32_t Send(const std::string& command) override {
        std::lock_guard<std::mutex> lock(mutex_);
        commands_.push_back(command);
        return 0;
    }
    // Gives a copy, so the caller holds no reference to the list once the lock is released.
    std::vector<std::string> Commands() {
        std::lock_guard<std::mutex> lock(mutex_);
        return commands_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> commands_;
};

// The values go by position, so they must follow the order of the fields in Handlers. The sound
// handler is left empty; a test that wants sounds sets it.
MainWindowHost::Handlers NoWindowHandlers() {
    return MainWindowHost::Handlers{
        [](const FileRow&) {},
        [](const SfvRow&) {},
        [](const std::string&, PickerItems) { return std::string(); },
        [](bool) {},
        [] {},
        [] {},
        nullptr,
    };
}

TEST(MainWindowHostTest, SoundsOfTheWorkerBecomeMciPlayCommandsOnTheWorker) {
    RecordingMci mci;
    MainWindowHost::Handlers handlers = NoWindowHandlers();
    std::thread::id playedOn;
    handlers.playSound = [&](SoundEvent event) {
        playedOn = std::this_thread::get_id();
        PlayEventSound(mci, event);
    };
    // No window is attached and no messages are pumped, so a sound handed over to the window's
    // thread would not be played here.
    MainWindowHost host(std::move(handlers));
    std::thread worker([&] {
        CheckHost& asHost = host;
        asHost.PlaySound(SoundEvent::Bad);
        asHost.PlaySound(SoundEvent::Missing);
        asHost.PlaySound(SoundEvent::Done);
    });
    // Taken before the join, because a joined thread's get_id no longer names it.
    const std::thread::id workerId = worker.get_id();
    worker.join();
    EXPECT_EQ(playedOn, workerId);
    // With "wait" MCI returns only when the sound has ended, so the worker stays in the last
    // command until then; the other two return at once.
    EXPECT_EQ(mci.Commands(),
              (std::vector<std::string>{"play PLAY_SOUND_BAD from 1", "play PLAY_SOUND_MISSING from 1",
                                        "play PLAY_SOUND_DONE from 1 wait"}));
}

TEST(MainWindowHostTest, AHostWithoutASoundHandlerStaysSilent) {
    MainWindowHost host(NoWindowHandlers());
    // Calling an empty std::function throws std::bad_function_call, so the host has to test the
    // handler first.
    EXPECT_NO_THROW(static_cast<CheckHost&>(host).PlaySound(SoundEvent::Done));
}

}  // namespace
}  // namespace tarnel::win32
