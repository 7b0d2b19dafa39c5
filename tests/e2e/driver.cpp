// The end-to-end tests' driver: a small Windows program, run under Wine beside Tarnel.exe, that
// finds the main window by its class, sends it menu commands and forwarded requests as a
// second start does, drops files on it, reads its list rows, caption and menus across
// processes, and works the file picker's buttons.
//
// Usage: tarnel_e2e_driver COMMAND ARGS... Prints what it reads to standard output (texts in
// UTF-8, rows as tab-separated lines) and exits 0, or exits 1 with a message on standard error.
// Every wait ends after a time-out (milliseconds, default 20000). It speaks only the wide
// messages and takes its arguments from the wide command line (each as UTF-8 here), so a name
// outside the ANSI code page reaches the window, and comes back from it, as it is; the
// forwarding codes' payload is made as a second start of the program makes it.
#include <windows.h>
// After windows.h, which they need.
#include <commctrl.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/start_role.h"
#include "win32/picker_dialog.h"
#include "win32/window_messages.h"

namespace {

using tarnel::win32::kMainWindowClass;

constexpr DWORD kDefaultTimeout = 20000;

std::string Utf8(std::wstring_view wide) {
    if (wide.empty()) return std::string();
    const int size = static_cast<int>(wide.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(std::max(length, 0)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), length, nullptr, nullptr);
    return text;
}

std::wstring Wide(std::string_view utf8, UINT codePage = CP_UTF8) {
    if (utf8.empty()) return std::wstring();
    const int size = static_cast<int>(utf8.size());
    const int length = MultiByteToWideChar(codePage, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<size_t>(std::max(length, 0)), L'\0');
    MultiByteToWideChar(codePage, 0, utf8.data(), size, wide.data(), length);
    return wide;
}

[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "driver: %s\n", message.c_str());
    std::exit(1);
}

bool WaitFor(DWORD timeout, const std::function<bool()>& done) {
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > timeout) return false;
        Sleep(50);
    }
    return true;
}

HWND MainWindow(DWORD timeout = kDefaultTimeout) {
    HWND window = nullptr;
    WaitFor(timeout, [&] { return (window = FindWindowW(kMainWindowClass, nullptr)) != nullptr; });
    if (window == nullptr) Fail("no main window");
    return window;
}

// Memory in the main window's process, for messages whose pointers that process reads.
class RemoteBuffer {
public:
    RemoteBuffer(HWND window, size_t size) : size_(size) {
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
        if (process_ == nullptr) Fail("cannot open the window's process");
        address_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        if (address_ == nullptr) Fail("cannot allocate in the window's process");
    }
    ~RemoteBuffer() {
        VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
        CloseHandle(process_);
    }
    char* Address() const { return static_cast<char*>(address_); }
    wchar_t* WideAt(size_t offset) const { return reinterpret_cast<wchar_t*>(Address() + offset); }
    void Write(size_t offset, const void* data, size_t size) {
        if (!WriteProcessMemory(process_, Address() + offset, data, size, nullptr)) Fail("write failed");
    }
    void Read(size_t offset, void* data, size_t size) const {
        if (!ReadProcessMemory(process_, Address() + offset, data, size, nullptr)) Fail("read failed");
    }

private:
    size_t size_;
    HANDLE process_ = nullptr;
    void* address_ = nullptr;
};

HWND ListOf(HWND main, const std::string& which) {
    const int id = which == "archive" ? 10 : which == "status" ? 11 : 0;
    if (id == 0) Fail("a list is 'archive' or 'status'");
    HWND list = GetDlgItem(main, id);
    if (list == nullptr) Fail("no list " + which);
    return list;
}

int RowCount(HWND list) { return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); }

int ColumnCount(HWND list) {
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    return static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
}

// Characters of a cell's text the driver reads (paths longer than the classic limit fit).
constexpr size_t kCellChars = 8192;

// The text of one cell (subitem = column index), read through the window's own memory with
// LVM_GETITEMTEXTW, in UTF-8.
std::string CellText(HWND list, RemoteBuffer& remote, int row, int column) {
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = remote.WideAt(sizeof(LVITEMW));
    item.cchTextMax = kCellChars;
    remote.Write(0, &item, sizeof item);
    const wchar_t zero = 0;
    remote.Write(sizeof(LVITEMW), &zero, sizeof zero);
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                 reinterpret_cast<LPARAM>(remote.Address()));
    std::vector<wchar_t> text(kCellChars + 1, L'\0');
    remote.Read(sizeof(LVITEMW), text.data(), kCellChars * sizeof(wchar_t));
    return Utf8(text.data());
}

// Each row as its cells by column index, tab separated, one line each; then the column order.
void PrintRows(HWND list) {
    RemoteBuffer remote(list, sizeof(LVITEMW) + (kCellChars + 1) * sizeof(wchar_t));
    const int rows = RowCount(list);
    const int columns = ColumnCount(list);
    for (int row = 0; row < rows; ++row) {
        std::string line;
        for (int column = 0; column < columns; ++column) {
            if (column > 0) line += '\t';
            line += CellText(list, remote, row, column);
        }
        std::printf("%s\n", line.c_str());
    }
}

void PrintColumns(HWND list) {
    const int columns = ColumnCount(list);
    RemoteBuffer remote(
        list, static_cast<size_t>(columns) * sizeof(int) + sizeof(LVCOLUMNW) + 256 * sizeof(wchar_t));
    std::vector<int> order(static_cast<size_t>(columns));
    SendMessageW(list, LVM_GETCOLUMNORDERARRAY, static_cast<WPARAM>(columns),
                 reinterpret_cast<LPARAM>(remote.Address()));
    remote.Read(0, order.data(), order.size() * sizeof(int));
    // Per display position: the column's caption and width.
    const size_t columnAt = order.size() * sizeof(int);
    for (const int index : order) {
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = remote.WideAt(columnAt + sizeof(LVCOLUMNW));
        column.cchTextMax = 255;
        remote.Write(columnAt, &column, sizeof column);
        SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(index),
                     reinterpret_cast<LPARAM>(remote.Address() + columnAt));
        remote.Read(columnAt, &column, sizeof column);
        wchar_t caption[256] = {};
        remote.Read(columnAt + sizeof(LVCOLUMNW), caption, 255 * sizeof(wchar_t));
        std::printf("%d\t%s\t%d\n", index, Utf8(caption).c_str(), column.cx);
    }
}

std::string WindowText(HWND window) {
    wchar_t text[1024] = {};
    // WM_GETTEXT is marshalled between processes; GetWindowTextW of another process's window
    // would not ask it.
    SendMessageW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text));
    return Utf8(text);
}

void SendCopyData(HWND main, ULONG_PTR code, const void* payload, size_t size) {
    COPYDATASTRUCT data{};
    data.dwData = code;
    data.cbData = static_cast<DWORD>(size);
    data.lpData = const_cast<void*>(payload);
    SendMessageW(main, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
}

// The paths of a dropped-file list: each wide and zero-terminated, one more zero at the end.
std::wstring DropList(int argc, char** argv, int first) {
    std::wstring paths;
    for (int i = first; i < argc; ++i) {
        paths += Wide(argv[i]);
        paths.push_back(L'\0');
    }
    paths.push_back(L'\0');
    return paths;
}

HWND Picker(DWORD timeout) {
    HWND picker = nullptr;
    WaitFor(timeout, [&] {
        picker = FindWindowW(tarnel::win32::kPickerWindowClass, nullptr);
        return picker != nullptr && IsWindowVisible(picker);
    });
    if (picker == nullptr) Fail("no picker");
    return picker;
}

// A shown top-level window of `windowClass` (the about box, the update window, ...).
HWND ShownWindowOfClass(const char* windowClass, DWORD timeout) {
    HWND window = nullptr;
    WaitFor(timeout, [&] {
        window = FindWindowA(windowClass, nullptr);
        return window != nullptr && IsWindowVisible(window);
    });
    if (window == nullptr || !IsWindowVisible(window)) Fail(std::string("no window of class ") + windowClass);
    return window;
}

// The texts of a message box's static controls, joined by line breaks.
std::string BoxText(HWND box) {
    std::string text;
    for (HWND child = FindWindowExW(box, nullptr, L"Static", nullptr); child != nullptr;
         child = FindWindowExW(box, child, L"Static", nullptr)) {
        const std::string part = WindowText(child);
        if (part.empty()) continue;
        if (!text.empty()) text += "\n";
        text += part;
    }
    return text;
}

// A shown message box (of any process) whose texts hold `wanted`.
HWND MessageBoxWith(const std::string& wanted, DWORD timeout) {
    HWND found = nullptr;
    WaitFor(timeout, [&] {
        for (HWND box = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); box != nullptr;
             box = FindWindowExW(nullptr, box, L"#32770", nullptr)) {
            if (IsWindowVisible(box) && BoxText(box).find(wanted) != std::string::npos) {
                found = box;
                return true;
            }
        }
        return false;
    });
    if (found == nullptr) Fail("no message box with \"" + wanted + "\"");
    return found;
}

// A click on a button of another process's window, as the button reports it.
void PressButton(HWND window, int id) {
    const HWND button = GetDlgItem(window, id);
    if (button == nullptr) Fail("no button " + std::to_string(id));
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// The default value of a key of the user's own classes (HKCU\Software\Classes\KEY), read with
// RegQueryValueExW; nullopt when the key or the value is missing or is no string.
std::optional<std::wstring> ClassesDefault(const std::string& key) {
    const std::wstring path = L"Software\\Classes\\" + Wide(key);
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return std::nullopt;
    DWORD type = 0;
    DWORD size = 0;
    std::optional<std::wstring> value;
    if (RegQueryValueExW(opened, nullptr, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        type == REG_SZ) {
        std::vector<wchar_t> data(size / sizeof(wchar_t) + 1, L'\0');
        if (RegQueryValueExW(opened, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) ==
            ERROR_SUCCESS) {
            value = std::wstring(data.data());
        }
    }
    RegCloseKey(opened);
    return value;
}

DWORD TimeoutArg(int argc, char** argv, int at) {
    return argc > at ? static_cast<DWORD>(std::strtoul(argv[at], nullptr, 10)) : kDefaultTimeout;
}

int Run(int argc, char** argv) {
    if (argc < 2) Fail("no command");
    const std::string command = argv[1];
    const auto need = [&](int count) {
        if (argc < 2 + count) Fail(command + ": too few arguments");
    };

    if (command == "find") {  // find [TIMEOUT]: waits for the main window
        MainWindow(TimeoutArg(argc, argv, 2));
        return 0;
    }
    if (command == "gone") {  // gone [TIMEOUT]: waits until no main window runs
        if (!WaitFor(TimeoutArg(argc, argv, 2),
                     [] { return FindWindowW(kMainWindowClass, nullptr) == nullptr; })) {
            Fail("the main window is still there");
        }
        return 0;
    }
    if (command == "command" || command == "post-command") {  // command ID: WM_COMMAND
        need(1);
        const WPARAM id = static_cast<WPARAM>(std::strtoul(argv[2], nullptr, 10));
        if (command == "command") {
            SendMessageW(MainWindow(), WM_COMMAND, id, 0);
        } else {
            PostMessageW(MainWindow(), WM_COMMAND, id, 0);
        }
        return 0;
    }
    if (command == "pulse") {  // pulse ID MS: WM_COMMAND ID, and again MS milliseconds later
        need(2);
        const WPARAM id = static_cast<WPARAM>(std::strtoul(argv[2], nullptr, 10));
        const HWND main = MainWindow();
        SendMessageW(main, WM_COMMAND, id, 0);
        Sleep(static_cast<DWORD>(std::strtoul(argv[3], nullptr, 10)));
        SendMessageW(main, WM_COMMAND, id, 0);
        return 0;
    }
    if (command == "copydata") {  // copydata CODE PATH: as a second start forwards it
        need(2);
        // Exactly what a second start sends: the path in the code page when it fits, else marked UTF-8.
        const std::string payload = tarnel::ForwardPayload(argv[3]);
        SendCopyData(MainWindow(), std::strtoul(argv[2], nullptr, 10), payload.data(), payload.size());
        return 0;
    }
    if (command == "drop") {  // drop PATH...: WM_DROPFILES with a dropped-file list of its own
        need(1);
        const std::wstring paths = DropList(argc, argv, 2);
        const size_t bytes = paths.size() * sizeof(wchar_t);
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + bytes);
        auto* header = static_cast<DROPFILES*>(GlobalLock(block));
        header->pFiles = sizeof(DROPFILES);
        header->fWide = TRUE;
        std::memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), paths.data(), bytes);
        GlobalUnlock(block);
        if (!PostMessageW(MainWindow(), WM_DROPFILES, reinterpret_cast<WPARAM>(block), 0))
            Fail("drop not posted");
        return 0;
    }
    if (command == "test-drop") {  // test-drop PATH...: the drop through the window's test hook
        need(1);
        const std::wstring paths = DropList(argc, argv, 2);
        SendCopyData(MainWindow(), tarnel::win32::kTestDropCode, paths.data(),
                     paths.size() * sizeof(wchar_t));
        return 0;
    }
    if (command == "count") {  // count LIST
        need(1);
        std::printf("%d\n", RowCount(ListOf(MainWindow(), argv[2])));
        return 0;
    }
    if (command == "wait-rows") {  // wait-rows LIST N [TIMEOUT]: until the list holds N rows or more
        need(2);
        HWND list = ListOf(MainWindow(), argv[2]);
        const int want = std::atoi(argv[3]);
        if (!WaitFor(TimeoutArg(argc, argv, 4), [&] { return RowCount(list) >= want; })) {
            Fail("the list holds " + std::to_string(RowCount(list)) + " rows, not " + argv[3]);
        }
        return 0;
    }
    if (command == "rows") {  // rows LIST
        need(1);
        PrintRows(ListOf(MainWindow(), argv[2]));
        return 0;
    }
    if (command == "columns") {  // columns LIST: index, caption, width per display position
        need(1);
        PrintColumns(ListOf(MainWindow(), argv[2]));
        return 0;
    }
    if (command == "select") {  // select LIST ROW: selects and focuses one row
        need(2);
        HWND list = ListOf(MainWindow(), argv[2]);
        RemoteBuffer remote(list, sizeof(LVITEMW));
        LVITEMW item{};
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        item.state = LVIS_SELECTED | LVIS_FOCUSED;
        remote.Write(0, &item, sizeof item);
        SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(std::atoi(argv[3])),
                     reinterpret_cast<LPARAM>(remote.Address()));
        return 0;
    }
    if (command == "caption") {  // caption: the main window's caption
        std::printf("%s\n", WindowText(MainWindow()).c_str());
        return 0;
    }
    if (command == "app-title") {  // app-title: the title on the task bar (the owner window's)
        std::printf("%s\n", WindowText(GetWindow(MainWindow(), GW_OWNER)).c_str());
        return 0;
    }
    if (command == "wait-caption") {  // wait-caption TEXT [TIMEOUT]: until the caption holds TEXT
        need(1);
        HWND main = MainWindow();
        if (!WaitFor(TimeoutArg(argc, argv, 3),
                     [&] { return WindowText(main).find(argv[2]) != std::string::npos; })) {
            Fail("caption is '" + WindowText(main) + "'");
        }
        return 0;
    }
    if (command == "wait-caption-gone") {  // wait-caption-gone TEXT [TIMEOUT]: until it does not
        need(1);
        HWND main = MainWindow();
        if (!WaitFor(TimeoutArg(argc, argv, 3),
                     [&] { return WindowText(main).find(argv[2]) == std::string::npos; })) {
            Fail("caption is '" + WindowText(main) + "'");
        }
        return 0;
    }
    if (command == "input") {  // input TEXT|--cancel [TIMEOUT]: answers the open input prompt
        need(1);
        HWND box = nullptr;
        WaitFor(TimeoutArg(argc, argv, 3), [&] {
            box = FindWindowA("TarnelInputBox", nullptr);
            return box != nullptr && IsWindowVisible(box);
        });
        if (box == nullptr) Fail("no input prompt");
        if (std::strcmp(argv[2], "--cancel") == 0) {
            PostMessageW(GetDlgItem(box, IDCANCEL), BM_CLICK, 0, 0);
            return 0;
        }
        const std::wstring text = Wide(argv[2]);
        SendMessageW(GetDlgItem(box, 100), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
        return 0;
    }
    if (command == "header-rect") {  // header-rect LIST POSITION: screen rectangle of a header
        need(2);
        HWND list = ListOf(MainWindow(), argv[2]);
        HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
        const int position = std::atoi(argv[3]);
        const int index =
            static_cast<int>(SendMessageW(header, HDM_ORDERTOINDEX, static_cast<WPARAM>(position), 0));
        RemoteBuffer remote(list, sizeof(RECT));
        SendMessageW(header, HDM_GETITEMRECT, static_cast<WPARAM>(index),
                     reinterpret_cast<LPARAM>(remote.Address()));
        RECT rect{};
        remote.Read(0, &rect, sizeof rect);
        MapWindowPoints(header, nullptr, reinterpret_cast<POINT*>(&rect), 2);
        std::printf("%ld %ld %ld %ld\n", rect.left, rect.top, rect.right, rect.bottom);
        return 0;
    }
    if (command == "window-rect") {  // window-rect: the main window's screen rectangle
        RECT rect{};
        GetWindowRect(MainWindow(), &rect);
        std::printf("%ld %ld %ld %ld\n", rect.left, rect.top, rect.right, rect.bottom);
        return 0;
    }
    if (command == "move-main") {  // move-main X Y: the main window's top-left corner to X, Y
        need(2);
        SetWindowPos(MainWindow(), nullptr, std::atoi(argv[2]), std::atoi(argv[3]), 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    if (command == "picker") {  // picker ok|cancel|uncheck-all [TIMEOUT]: works the open picker
        need(1);
        HWND picker = Picker(TimeoutArg(argc, argv, 3));
        const std::string action = argv[2];
        const int id = action == "ok"            ? tarnel::win32::kPickerButtonOkId
                       : action == "cancel"      ? tarnel::win32::kPickerButtonCcId
                       : action == "uncheck-all" ? tarnel::win32::kPickerButtonUaId
                                                 : 0;
        if (id == 0) Fail("picker: ok, cancel or uncheck-all");
        HWND button = GetDlgItem(picker, id);
        if (button == nullptr) Fail("no picker button");
        PostMessageW(button, BM_CLICK, 0, 0);
        return 0;
    }
    if (command == "picker-items") {  // picker-items [TIMEOUT]: the picker list's item count
        HWND picker = Picker(TimeoutArg(argc, argv, 2));
        HWND list = GetDlgItem(picker, tarnel::win32::kPickerListId);
        std::printf("%d\n", RowCount(list));
        return 0;
    }
    if (command == "syscommand") {  // syscommand main|app CODE: a title-bar or task-bar command
        need(2);
        HWND main = MainWindow();
        HWND target = std::strcmp(argv[2], "app") == 0 ? GetWindow(main, GW_OWNER) : main;
        SendMessageW(target, WM_SYSCOMMAND, static_cast<WPARAM>(std::strtoul(argv[3], nullptr, 0)), 0);
        return 0;
    }
    if (command == "visible") {  // visible: 1 when the main window shows, else 0
        std::printf("%d\n", IsWindowVisible(MainWindow()) ? 1 : 0);
        return 0;
    }
    if (command == "window") {  // window CLASS [TIMEOUT]: waits for a shown window of CLASS, its caption
        need(1);
        const HWND window = ShownWindowOfClass(argv[2], TimeoutArg(argc, argv, 3));
        std::printf("%s\n", WindowText(window).c_str());
        return 0;
    }
    if (command == "window-gone") {  // window-gone CLASS [TIMEOUT]: until no window of CLASS exists
        need(1);
        if (!WaitFor(TimeoutArg(argc, argv, 3), [&] { return FindWindowA(argv[2], nullptr) == nullptr; })) {
            Fail(std::string("a window of class ") + argv[2] + " is still there");
        }
        return 0;
    }
    if (command == "press-ok") {  // press-ok CLASS [TIMEOUT]: clicks the OK button of that window
        need(1);
        const HWND window = ShownWindowOfClass(argv[2], TimeoutArg(argc, argv, 3));
        PressButton(window, IDOK);
        return 0;
    }
    if (command == "child-text") {  // child-text CLASS ID [TIMEOUT]: a control's text in that window
        need(2);
        const HWND window = ShownWindowOfClass(argv[2], TimeoutArg(argc, argv, 4));
        const HWND child = GetDlgItem(window, std::atoi(argv[3]));
        if (child == nullptr) Fail("no control " + std::string(argv[3]));
        std::printf("%s\n", WindowText(child).c_str());
        return 0;
    }
    if (command == "box") {  // box TEXT [TIMEOUT]: a shown message box holding TEXT: caption, texts
        need(1);
        const HWND box = MessageBoxWith(argv[2], TimeoutArg(argc, argv, 3));
        std::printf("%s\n%s\n", WindowText(box).c_str(), BoxText(box).c_str());
        return 0;
    }
    // box-offset TEXT [TIMEOUT]: how far that box's centre lies from the main window's ("DX DY")
    if (command == "box-offset") {
        need(1);
        RECT box{}, main{};
        GetWindowRect(MessageBoxWith(argv[2], TimeoutArg(argc, argv, 3)), &box);
        GetWindowRect(MainWindow(), &main);
        std::printf("%ld %ld\n", (box.left + box.right - main.left - main.right) / 2,
                    (box.top + box.bottom - main.top - main.bottom) / 2);
        return 0;
    }
    if (command == "press") {  // press TEXT yes|no|ok [TIMEOUT]: answers that message box
        need(2);
        const std::string button = argv[3];
        const int id = button == "yes" ? IDYES : button == "no" ? IDNO : button == "ok" ? IDOK : 0;
        if (id == 0) Fail("unknown button " + button);
        const DWORD timeout = TimeoutArg(argc, argv, 4);
        const HWND box = MessageBoxWith(argv[2], timeout);
        PressButton(box, id);
        // Gone before the next command looks for a box, so that it cannot find this one again.
        if (!WaitFor(timeout, [&] { return !IsWindow(box); })) Fail("the message box stays");
        return 0;
    }
    if (command == "wait-reg") {  // wait-reg KEY TEXT [TIMEOUT]: until that class key's default is TEXT
        need(2);
        const std::wstring wanted = Wide(argv[3]);
        std::optional<std::wstring> value;
        if (!WaitFor(TimeoutArg(argc, argv, 4),
                     [&] { return (value = ClassesDefault(argv[2])) == wanted; })) {
            Fail(std::string("the default of ") + argv[2] + " is " +
                 (value ? "[" + Utf8(*value) + "]" : "missing"));
        }
        return 0;
    }
    if (command == "char") {  // char CODE: a typed character (WM_CHAR, one UTF-16 unit) for the main window
        need(1);
        PostMessageW(MainWindow(), WM_CHAR, static_cast<WPARAM>(std::strtoul(argv[2], nullptr, 0)), 1);
        return 0;
    }
    if (command == "close-window") {  // close-window CLASS: WM_CLOSE to the shown window of CLASS
        need(1);
        PostMessageW(ShownWindowOfClass(argv[2], kDefaultTimeout), WM_CLOSE, 0, 0);
        return 0;
    }
    if (command == "close") {  // close: as the close box does
        PostMessageW(MainWindow(), WM_CLOSE, 0, 0);
        return 0;
    }
    Fail("unknown command " + command);
}

}  // namespace

int main() {
    _setmode(_fileno(stdout), _O_BINARY);
    // The arguments as the wide command line gives them, each in UTF-8.
    int argc = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (wide == nullptr) Fail("no command line");
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) args.push_back(Utf8(wide[i]));
    LocalFree(wide);
    std::vector<char*> argv;
    for (std::string& argument : args) argv.push_back(argument.data());
    argv.push_back(nullptr);
    return Run(argc, argv.data());
}
