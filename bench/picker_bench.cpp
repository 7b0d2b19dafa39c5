// The file picker over a long list under Wine: how long it takes to open and answer, what it
// costs in memory, how long "check all" and "uncheck all" take, and how long OK takes to give the
// kept lines back.
//
//   picker_bench ITEMS RUNS
//
// Each run opens the picker on ITEMS entry lines (about 40 bytes each) on this thread and works it
// from a second thread with the messages a user's clicks send. "open" runs from the call until
// the shown picker answers a message; "memory" is the growth of the process's resident memory
// while it shows, beside the size of the lines' text. Prints every run, then the medians.
#include <windows.h>
// After windows.h, which they need.
#include <commctrl.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "win32/picker_dialog.h"

namespace {

double NowMs() {
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// The process's resident memory (its working set) in MB.
double ResidentMb() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
    return static_cast<double>(counters.WorkingSetSize) / (1024.0 * 1024.0);
}

std::string EntryLines(int count) {
    std::string text;
    char line[96];
    for (int i = 0; i < count; ++i) {
        std::snprintf(line, sizeof line, "disc%02d\\part %06d of the set.rar %08X\r\n", i % 7, i,
                      static_cast<unsigned>(i) * 2654435761u);
        text += line;
    }
    return text;
}

struct Run {
    double openMs = 0;
    double memoryMb = 0;
    double uncheckAllMs = 0;
    double checkAllMs = 0;
    double okMs = 0;
    size_t keptBytes = 0;
};

double TimedClick(HWND picker, int buttonId) {
    const double start = NowMs();
    SendMessageW(GetDlgItem(picker, buttonId), BM_CLICK, 0, 0);
    return NowMs() - start;
}

Run OneRun(const std::string& lines) {
    Run run;
    const double before = ResidentMb();
    const double start = NowMs();
    double okSent = 0;
    std::thread driver([&] {
        HWND picker = nullptr;
        while (!(picker = FindWindowW(tarnel::win32::kPickerWindowClass, nullptr)) || !IsWindowVisible(picker)) {
            Sleep(1);
        }
        SendMessageW(picker, WM_NULL, 0, 0);  // answered once the picker's loop runs
        run.openMs = NowMs() - start;
        run.memoryMb = ResidentMb() - before;
        run.uncheckAllMs = TimedClick(picker, tarnel::win32::kPickerButtonUaId);
        run.checkAllMs = TimedClick(picker, tarnel::win32::kPickerButtonCaId);
        okSent = NowMs();
        PostMessageW(GetDlgItem(picker, tarnel::win32::kPickerButtonOkId), BM_CLICK, 0, 0);
    });
    tarnel::PickerBounds bounds;
    const std::string kept = tarnel::win32::RunPickerDialog(nullptr, lines, tarnel::PickerItems::EntryNames, bounds);
    run.okMs = NowMs() - okSent;
    run.keptBytes = kept.size();
    driver.join();
    return run;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int items = argc > 1 ? std::atoi(argv[1]) : 200000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    const std::string lines = EntryLines(items);
    std::printf("picker over %d entry lines (%.1f MB of text)\n", items, static_cast<double>(lines.size()) / 1048576.0);
    std::vector<double> open, memory, uncheck, check, ok;
    for (int i = 0; i < runs; ++i) {
        const Run run = OneRun(lines);
        std::printf("run %d: open %.0f ms, memory +%.0f MB, uncheck all %.0f ms, check all %.0f ms, OK %.0f ms (%zu bytes kept)\n",
                    i + 1, run.openMs, run.memoryMb, run.uncheckAllMs, run.checkAllMs, run.okMs, run.keptBytes);
        std::fflush(stdout);
        open.push_back(run.openMs);
        memory.push_back(run.memoryMb);
        uncheck.push_back(run.uncheckAllMs);
        check.push_back(run.checkAllMs);
        ok.push_back(run.okMs);
    }
    std::printf("median of %d: open %.0f ms, memory +%.0f MB, uncheck all %.0f ms, check all %.0f ms, OK %.0f ms\n",
                runs, Median(open), Median(memory), Median(uncheck), Median(check), Median(ok));
    return 0;
}
