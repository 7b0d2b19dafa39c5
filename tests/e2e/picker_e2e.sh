#!/bin/sh
# Runs the file picker's window tests under Wine on a private Xvfb display, then shows a filled
# picker and saves a screenshot of it.
#
#   picker_e2e.sh PICKER_E2E_EXE BUILD_DIR SCREENS_DIR
#
# The Wine prefix lives in BUILD_DIR/e2e/wine-picker and is made once (about 30 s); its wine
# server is ended when the script ends. Exit status 77 when Xvfb or Wine is missing (a skip).
set -eu
exe="$1"
build="$2"
screens="$3"

command -v Xvfb >/dev/null 2>&1 && command -v wine >/dev/null 2>&1 || {
    echo "Xvfb or wine is missing: skipped"
    exit 77
}

prefix="$build/e2e/wine-picker"
work="$build/e2e/picker-run"
mkdir -p "$prefix" "$work" "$screens"
rm -f "$work/display" "$work/ready" "$work/go"

export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$'; then
    export LC_ALL=zh_CN.UTF-8
fi

# Xvfb picks a free display and writes its number to descriptor 3.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
cleanup() {
    wineserver -k </dev/null >/dev/null 2>&1 || true
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 1 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(cat "$work/display")"

if [ ! -f "$prefix/.tarnel-ready" ]; then
    wineboot -i </dev/null >/dev/null 2>&1 || true
    wineserver -w
    # Caption buttons need Wine's own fonts; with Managed=N Wine draws the window frames itself,
    # so no window manager is needed and screenshots show the captions.
    cp /usr/share/wine/fonts/*.ttf "$prefix/drive_c/windows/Fonts/" 2>/dev/null || true
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1
    wineserver -w
    touch "$prefix/.tarnel-ready"
fi
# A persistent server, warmed up with every stream redirected (services inherit them).
wineserver -p </dev/null >/dev/null 2>&1 || true
wine cmd /c exit </dev/null >/dev/null 2>&1 || true

status=0
wine "$exe" </dev/null || status=$?

# The screenshot: a filled picker, shown until the picture is taken.
ready_w=$(winepath -w "$work/ready" 2>/dev/null)
go_w=$(winepath -w "$work/go" 2>/dev/null)
wine "$exe" --screenshot "$ready_w" "$go_w" </dev/null >/dev/null 2>&1 &
shot=$!
for _ in $(seq 1 300); do
    [ -f "$work/ready" ] && break
    sleep 0.1
done
if [ -f "$work/ready" ] && command -v import >/dev/null 2>&1; then
    import -window root "$screens/picker.png" && echo "screenshot: $screens/picker.png"
else
    echo "no screenshot taken"
fi
touch "$work/go"
wait "$shot" || true
exit "$status"
