#!/bin/sh
# Counts the exit statuses of small Windows programs run again and again under Wine, the way
# CTest runs the win32 tests (cmake/wine-run.sh: a prefix of its own, WINEDEBUG=-all, the zh_CN
# locale, one wine server kept up), many at once, optionally on a machine made busy.
#
#   tools/wine-exit-repro.sh [RUNS] [LOAD]      (defaults: 600 runs, 12 busy loops)
#   WIN32_BUILD=build/win32 adds a GoogleTest program with one trivial test and one pure test of
#   window_logic_tests (linked against that tree's GoogleTest).
#
# It builds (a) an empty main, (b) a program that starts and joins one std::thread, and (c) with
# WIN32_BUILD a GoogleTest program with one trivial test, with the project's cross compiler and
# flags (i686, posix threads, -static), runs each RUNS times 14 at a time while LOAD busy loops
# run, and prints "NAME: COUNT STATUS ..." per program. Status 0 is a clean exit; 139 is a wine
# process killed by SIGSEGV (CTest's "SEGFAULT"); 5 is an access violation Wine caught in the
# program (0xC0000005's low byte). A fault in a static destructor at exit is swallowed (status 0), so
# a SIGSEGV status comes from Wine's own side of the process, not from the program's code.
set -eu
runs="${1:-600}"
load="${2:-12}"
root="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
loops=""
cleanup() {
    for pid in $loops; do kill "$pid" 2>/dev/null || true; done
    WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

cxx="i686-w64-mingw32-g++-posix -std=c++20 -O2 -Wall -Wextra -Werror -static"
cd "$work"
printf 'int main() { return 0; }\n' >a.cpp
printf '#include <thread>\nint main() { std::thread t([] {}); t.join(); return 0; }\n' >b.cpp
$cxx a.cpp -o a.exe
$cxx b.cpp -o b.exe
programs="a.exe b.exe"
if [ -n "${WIN32_BUILD:-}" ]; then
    build="$(cd "$root" && cd "$WIN32_BUILD" && pwd)"
    printf '#include <gtest/gtest.h>\nTEST(Trivial, Passes) { EXPECT_EQ(1 + 1, 2); }\n' >c.cpp
    $cxx -I/usr/src/googletest/googletest/include c.cpp -o c.exe \
        "$build/lib/libgtest_main.a" "$build/lib/libgtest.a"
    cp "$build/bin/window_logic_tests.exe" d.exe
    programs="$programs c.exe d.exe"
fi

cat >once.sh <<ONCE
#!/bin/sh
"$root/cmake/wine-run.sh" "$work/prefix" "\$@" >/dev/null 2>&1 && echo 0 || echo \$?
ONCE
chmod +x once.sh
./once.sh ./a.exe >/dev/null

i=0
while [ "$i" -lt "$load" ]; do
    (while :; do :; done) &
    loops="$loops $!"
    i=$((i + 1))
done
for program in $programs; do
    args=""
    [ "$program" = d.exe ] && args="--gtest_filter=SplitCommandLine.*"
    # shellcheck disable=SC2086
    seq "$runs" | xargs -P 14 -I{} ./once.sh "./$program" $args >"$program.status"
    echo "$program: $(sort "$program.status" | uniq -c | tr -s ' ' | tr '\n' ' ')"
done
