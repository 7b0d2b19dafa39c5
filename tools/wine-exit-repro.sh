#!/bin/bash
# Shows that Wine kills a process with SIGSEGV when it ends while one of its threads is still
# starting: the SEGFAULT of a Windows test after "PASSED" on a busy machine.
#
#   tools/wine-exit-repro.sh [RUNS] [BUSY_LOOPS] [DISK_WRITERS] [SECONDS]
#   (defaults: 500 runs of each shape, 10 busy loops, 3 disk writers, at most 540 s)
#
# It builds one small program with the project's cross compiler and flags (i686, posix threads,
# -static) and runs it RUNS times in each shape, the shapes shuffled, 14 at a time, the way CTest
# runs the win32 tests (cmake/wine-run.sh: the build tree's own prefix, WINEDEBUG=-all, the zh_CN
# locale, one wine server kept up), while busy loops take the processors and disk writers (1 GiB
# written with fsync and read back, again and again) the disk. Each shape has 8 threads besides
# the main one when main returns:
#   start    created just before main returns, each waiting for the main thread's end (what
#            GoogleTest's watcher of a thread's values does);
#   settled  the same threads, given 300 ms to be blocked in their wait before main returns;
#   ending   threads that end by themselves about when main returns, not joined;
#   joined   threads that have ended and been joined before main returns.
# It prints "COUNT SHAPE STATUS" lines. Status 0 is a clean exit; 139 the wine process killed by
# SIGSEGV (CTest's "SEGFAULT"). Every run that ends in 139 keeps its folder with the core file
# (ulimit -c unlimited) under the work folder, which is printed: gdb /usr/lib/wine/wine core shows
# the faulting thread inside its start-up server call, killed there by the process's end, faulting
# in Wine's signal handling (NtCurrentTeb -> pthread_getspecific with %gs 0), while the main
# thread is in exit().
#
# Found on Debian 12's wine 8.0 under the default load: start 58 of 1,100 runs ended in 139;
# settled none of 1,100, joined none of 1,100, ending none of 500, and a program with no thread
# but its main one none of 600.
set -eu
runs="${1:-500}"
busy="${2:-10}"
writers="${3:-3}"
seconds="${4:-540}"
root="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
prefix="$work/prefix"
load=""
cleanup() {
    for pid in $load; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -f "$work"/io.*
    WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
    rm -rf "$prefix" "$prefix.lock"
    echo "work folder (kept for the cores): $work"
}
trap cleanup EXIT INT TERM

cat >"$work/shapes.cpp" <<'PROGRAM'
#include <windows.h>
#include <cstring>
static DWORD WINAPI WaitForMain(LPVOID main) {
    WaitForSingleObject(static_cast<HANDLE>(main), INFINITE);
    return 0;
}
static DWORD WINAPI Brief(LPVOID) {
    Sleep(1);
    return 0;
}
static DWORD WINAPI Nothing(LPVOID) { return 0; }
int main(int argc, char** argv) {
    const char* shape = argc > 1 ? argv[1] : "start";
    for (int i = 0; i < 8; ++i) {
        if (std::strcmp(shape, "joined") == 0) {
            const HANDLE thread = CreateThread(nullptr, 0, Nothing, nullptr, 0, nullptr);
            WaitForSingleObject(thread, INFINITE);
            CloseHandle(thread);
        } else if (std::strcmp(shape, "ending") == 0) {
            CloseHandle(CreateThread(nullptr, 0, Brief, nullptr, 0, nullptr));
        } else {
            const HANDLE main = OpenThread(SYNCHRONIZE, FALSE, GetCurrentThreadId());
            CloseHandle(CreateThread(nullptr, 0, WaitForMain, main, 0, nullptr));
        }
    }
    if (std::strcmp(shape, "settled") == 0) Sleep(300);
    if (std::strcmp(shape, "ending") == 0) Sleep(20);
    return 0;
}
PROGRAM
i686-w64-mingw32-g++-posix -std=c++20 -O2 -Wall -Wextra -Werror -static "$work/shapes.cpp" \
    -o "$work/shapes.exe"

cat >"$work/once.sh" <<ONCE
#!/bin/bash
ulimit -c unlimited
dir="\$(mktemp -d "$work/run.XXXXXX")"
cd "\$dir"
"$root/cmake/wine-run.sh" "$prefix" "$work/shapes.exe" "\$1" >/dev/null 2>&1 && status=0 || status=\$?
echo "\$1 \$status"
[ -f core ] || rmdir "\$dir"
ONCE
chmod +x "$work/once.sh"
"$work/once.sh" joined >/dev/null

for i in $(seq "$writers"); do
    (while :; do
        dd if=/dev/zero of="$work/io.$i" bs=1M count=1024 conv=fsync status=none
        cat "$work/io.$i" >/dev/null
        rm -f "$work/io.$i"
    done) &
    load="$load $!"
done
for i in $(seq "$busy"); do
    (while :; do :; done) &
    load="$load $!"
done
for i in $(seq "$runs"); do printf 'start\nsettled\nending\njoined\n'; done | shuf >"$work/plan"
timeout "$seconds" xargs -P 14 -n 1 "$work/once.sh" <"$work/plan" >"$work/statuses" 2>/dev/null || true
sort "$work/statuses" | uniq -c
