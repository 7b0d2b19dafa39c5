// How fast the main window's lists fill under Wine, in two ways:
//
//   window_fill request SFV_PATH RUNS   sends the running Tarnel.exe a forwarded check request
//                                       (code 64, as a second start does) for one SFV file and
//                                       waits until its count row is in the lower list, RUNS
//                                       times, the lists cleared before each run
//   window_fill folder PATH ROWS RUNS   the same for a folder (code 66, as -TestFolder), waiting
//                                       until the lower list holds ROWS count rows
//   window_fill start                   waits for a main window to appear (started with
//                                       -TestFile by the caller) and then for its count row
//
// Prints the time of each run in milliseconds, one per line. The lower list's row count is read
// every 10 ms, so a figure is late by at most that.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kStatusListId = 11;
constexpr WPARAM kClearListCommand = 104;  // ClearList1
constexpr ULONG_PTR kCheckFileCode = 64;
constexpr ULONG_PTR kCheckFolderCode = 66;
constexpr DWORD kTimeoutMs = 600000;

int RowCount(HWND list) { return static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); }

// The main window, looked for every `pollMs` milliseconds; nullptr after a minute.
HWND WaitForMainWindow(DWORD pollMs) {
    for (DWORD waited = 0; waited < 60000; waited += pollMs) {
        if (HWND window = FindWindowA("DIderive", nullptr)) return window;
        Sleep(pollMs);
    }
    return nullptr;
}

double MsSince(const LARGE_INTEGER& start) {
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return 1000.0 * static_cast<double>(now.QuadPart - start.QuadPart) /
           static_cast<double>(frequency.QuadPart);
}

// Waits for `rows` count rows; prints the time since `start`. False after the time-out.
bool ReportCountRows(HWND status, const LARGE_INTEGER& start, int rows = 1) {
    while (RowCount(status) < rows) {
        if (MsSince(start) > kTimeoutMs) {
            std::fprintf(stderr, "window_fill: no count row\n");
            return false;
        }
        Sleep(10);
    }
    std::printf("%.1f\n", MsSince(start));
    std::fflush(stdout);
    return true;
}

HWND StatusListOf(HWND main) { return main != nullptr ? GetDlgItem(main, kStatusListId) : nullptr; }

// The running main window once its first activation has set its caption; nullptr when none
// comes within a minute.
HWND WaitForActiveMainWindow() {
    for (int waited = 0; waited < 600; ++waited) {
        const HWND main = FindWindowA("DIderive", nullptr);
        char caption[64] = {};
        if (main != nullptr && StatusListOf(main) != nullptr &&
            SendMessageA(main, WM_GETTEXT, sizeof caption, reinterpret_cast<LPARAM>(caption)) > 0 &&
            std::strstr(caption, "Tarnel") != nullptr) {
            return main;
        }
        Sleep(100);
    }
    return nullptr;
}

int Requests(const char* path, ULONG_PTR code, int rows, int runs) {
    const HWND main = WaitForActiveMainWindow();
    const HWND status = StatusListOf(main);
    if (status == nullptr) {
        std::fprintf(stderr, "window_fill: no main window\n");
        return 1;
    }
    std::string payload = path;
    payload.push_back('\0');
    for (int run = 0; run < runs; ++run) {
        SendMessageA(main, WM_COMMAND, kClearListCommand, 0);
        COPYDATASTRUCT data{};
        data.dwData = code;
        data.cbData = static_cast<DWORD>(payload.size());
        data.lpData = payload.data();
        LARGE_INTEGER start;
        QueryPerformanceCounter(&start);
        SendMessageA(main, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
        if (!ReportCountRows(status, start, rows)) return 1;
        Sleep(300);  // the run's worker ends before the next run starts
    }
    return 0;
}

int Start() {
    const HWND main = WaitForMainWindow(5);
    LARGE_INTEGER start;
    QueryPerformanceCounter(&start);
    HWND status = nullptr;
    while (main != nullptr && (status = StatusListOf(main)) == nullptr && MsSince(start) < kTimeoutMs)
        Sleep(5);
    if (status == nullptr) return 1;
    return ReportCountRows(status, start) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "request" && argc == 4) return Requests(argv[2], kCheckFileCode, 1, std::atoi(argv[3]));
    if (mode == "folder" && argc == 5)
        return Requests(argv[2], kCheckFolderCode, std::atoi(argv[3]), std::atoi(argv[4]));
    if (mode == "start" && argc == 2) return Start();
    std::fprintf(stderr, "usage: window_fill request SFV_PATH RUNS | folder PATH ROWS RUNS | start\n");
    return 2;
}
