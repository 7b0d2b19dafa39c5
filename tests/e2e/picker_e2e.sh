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

. "$(dirname "$0")/wine_session.sh"
e2e_wine_env "$prefix"
e2e_start_display "$work"
trap e2e_stop_display EXIT
e2e_prepare_prefix .tarnel-ready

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
