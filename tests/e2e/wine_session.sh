# Shared set-up of the end-to-end scripts, sourced by them: the Wine environment, a display of
# their own under Xvfb, and a prepared Wine prefix.

# e2e_require_tools TOOL...: ends the test as skipped (status 77) when one of the tools is missing.
e2e_require_tools() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || { echo "$tool is missing: skipped"; exit 77; }
    done
}

# The checks' reports, one line each, printed as given (printf, so that the backslashes of the
# Windows paths they name stay as they are); $failures counts the failed ones.
failures=0
pass() { printf 'ok: %s\n' "$*"; }
fail() {
    printf 'FAIL: %s\n' "$*"
    failures=$((failures + 1))
}
expect_eq() {  # expect_eq WHAT EXPECTED ACTUAL
    if [ "$2" = "$3" ]; then pass "$1"; else fail "$1: expected '$2', got '$3'"; fi
}

# winpath PATH: a Linux path as the program sees it.
winpath() { printf 'Z:%s' "$1" | sed 's|/|\\|g'; }

# e2e_wine_env PREFIX: the environment every Wine process of the test runs in.
e2e_wine_env() {
    export WINEPREFIX="$1" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    if locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$'; then
        export LC_ALL=zh_CN.UTF-8  # code page 936, the program's GBK texts
    fi
}

# e2e_require_gbk: ends the test when the zh_CN locale (and with it code page 936) is missing.
e2e_require_gbk() {
    if [ "${LC_ALL:-}" != zh_CN.UTF-8 ]; then
        echo "the zh_CN.UTF-8 locale is missing (scripts/install-deps.sh makes it)"
        exit 1
    fi
}

# e2e_start_display WORK: starts Xvfb on a free display (it writes the number to descriptor 3),
# sets $xvfb to its pid and exports DISPLAY.
e2e_start_display() {
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$1/display" >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 1 100); do
        [ -s "$1/display" ] && break
        sleep 0.1
    done
    [ -s "$1/display" ] || { echo "Xvfb did not start"; exit 1; }
    export DISPLAY=":$(cat "$1/display")"
}

# e2e_stop_display: ends the prefix's wine server and the display.
e2e_stop_display() {
    wineserver -k </dev/null >/dev/null 2>&1 || true
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
}

# e2e_stop_program_and_display: the exit trap of a script that starts Tarnel.exe and keeps its
# process id in $tarnel_pid (empty while none runs).
e2e_stop_program_and_display() {
    [ -n "${tarnel_pid:-}" ] && kill "$tarnel_pid" 2>/dev/null || true
    e2e_stop_display
}

# e2e_replace_simsun: a prefix setup (for e2e_prepare_prefix). The program asks for the font 宋体
# (SimSun), which a Debian machine lacks: WenQuanYi Micro Hei stands in for it.
e2e_replace_simsun() {
    for face in 宋体 SimSun; do
        wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /d "WenQuanYi Micro Hei" /f \
            </dev/null >/dev/null 2>&1
    done
}

# e2e_prepare_prefix MARKER [SETUP]: makes the prefix once (MARKER names the file that says it is
# ready; SETUP is a function with more settings), then starts a persistent wine server.
e2e_prepare_prefix() {
    if [ ! -f "$WINEPREFIX/$1" ]; then
        wineboot -i </dev/null >/dev/null 2>&1 || true
        wineserver -w
        # Caption buttons need Wine's own fonts; with Managed=N Wine draws the window frames
        # itself, so no window manager is needed and screenshots show the captions.
        cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
        wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1
        if [ -n "${2:-}" ]; then "$2"; fi
        wineserver -w
        touch "$WINEPREFIX/$1"
    fi
    # A persistent server, warmed up with every stream redirected (services inherit them).
    wineserver -p </dev/null >/dev/null 2>&1 || true
    wine cmd /c exit </dev/null >/dev/null 2>&1 || true
}

# e2e_program_session PREFIX WORK MARKER: the whole set-up of a script that starts Tarnel.exe: a
# new WORK folder, the Wine environment in code page 936, a display, the exit trap that ends the
# program ($tarnel_pid) and the display, and the prefix (MARKER as for e2e_prepare_prefix) with the
# font stand-in.
e2e_program_session() {
    rm -rf "$2"
    mkdir -p "$1" "$2"
    e2e_wine_env "$1"
    e2e_require_gbk
    e2e_start_display "$2"
    tarnel_pid=""
    trap e2e_stop_program_and_display EXIT
    e2e_prepare_prefix "$3" e2e_replace_simsun
}
