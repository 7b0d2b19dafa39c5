#!/bin/sh
# End-to-end tests of the creation window and the update check under Wine on a private Xvfb
# display. A host program (update_create_host) calls their entry points as the program does; a
# driver (update_create_driver, a Windows program in the same prefix) answers the questions,
# works the picker, the input box and the update window, and reads their texts back. The update
# check talks to the tests' own HTTP server on 127.0.0.1 (update_server.py), which records the
# request's bytes. SFV files written are read back and their checksums recomputed
# (sfv_check.py). Screenshots go to SCREENS_DIR: creation.png (a run waiting for an answer) and
# update.png (the update window with an answer).
#
#   update_create_e2e.sh HOST_EXE DRIVER_EXE BUILD_DIR SCREENS_DIR
#
# The Wine prefix lives in BUILD_DIR/e2e/wine-update-create and is made once (about 30 s). Every
# wait has a time-out that fails the test. Exit status 77 when a tool is missing (a skip).
set -eu
host="$1"
driver="$2"
build="$3"
screens="$4"
here="$(cd "$(dirname "$0")" && pwd)"

. "$(dirname "$0")/wine_session.sh"
e2e_require_tools Xvfb wine wineserver winepath import iconv python3

prefix="$build/e2e/wine-update-create"
work="$build/e2e/update-create-run"
rm -rf "$work"
mkdir -p "$prefix" "$work" "$screens"

e2e_wine_env "$prefix"
export TARNEL_DRIVER_TIMEOUT=30000
e2e_require_gbk

# ---- Display, prefix, clean-up -------------------------------------------------------------------

e2e_start_display "$work"
server_pid=""
host_pid=""
cleanup() {
    [ -n "$host_pid" ] && kill "$host_pid" 2>/dev/null || true
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
    e2e_stop_display
}
trap cleanup EXIT
e2e_prepare_prefix .tarnel-ready

# ---- Helpers -------------------------------------------------------------------------------------

# Failures are counted in a file: some checks run in subshells.
: >"$work/failures"
fail() {
    printf 'FAIL: %s\n' "$*"
    printf '%s\n' "$*" >>"$work/failures"
}
check_eq() {  # WHAT GOT EXPECTED
    if [ "$2" = "$3" ]; then echo "ok: $1"; else fail "$1: got '$2', expected '$3'"; fi
}

# The driver; its output in UTF-8. A failed wait is reported and gives empty output.
drive() {
    if ! wine "$driver" "$@" </dev/null >"$work/driver.out" 2>>"$work/driver.err"; then
        fail "driver $*: $(tail -n 1 "$work/driver.err")"
    fi
    tr -d '\r' <"$work/driver.out"
}

start_host() {  # OUTPUT_FILE ARGS...
    out="$1"
    shift
    wine "$host" "$@" </dev/null >"$out" 2>&1 &
    host_pid=$!
}

# Waits at most SECONDS for the host to end; its exit status, or 124 after killing it.
wait_host() {
    for _ in $(seq 1 $(($1 * 10))); do
        if ! kill -0 "$host_pid" 2>/dev/null; then
            status=0
            wait "$host_pid" || status=$?
            host_pid=""
            return "$status"
        fi
        sleep 0.1
    done
    kill "$host_pid" 2>/dev/null || true
    wait "$host_pid" 2>/dev/null || true
    host_pid=""
    return 124
}

start_server() {  # NAME SERVER_ARGS...
    name="$1"
    shift
    rm -f "$work/$name.port"
    python3 "$here/update_server.py" --port-file "$work/$name.port" --requests "$work/$name.req" "$@" \
        </dev/null >"$work/$name.server.log" 2>&1 &
    server_pid=$!
    for _ in $(seq 1 100); do
        [ -s "$work/$name.port" ] && break
        kill -0 "$server_pid" 2>/dev/null || break
        sleep 0.1
    done
    port=$(cat "$work/$name.port" 2>/dev/null || echo "")
}

stop_server() {
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    server_pid=""
}

# The request the update check must send for PATH to 127.0.0.1:PORT.
expected_request() {  # PORT PATH
    printf 'GET %s HTTP/1.0\r\nAccept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\nReferer: EatynuVkoja_7.80\r\nUser-Agent: Mozilla/3.0 (compatible)\r\nHost: 127.0.0.1:%s\r\n\r\n' "$2" "$1"
}

check_request() {  # NAME PORT PATH
    expected_request "$2" "$3" >"$work/$1.expected"
    if [ ! -f "$work/$1.req.1" ]; then
        fail "$1: the server got no request"
    elif cmp -s "$work/$1.req.1" "$work/$1.expected"; then
        echo "ok: $1: the request is byte for byte the expected one"
    else
        fail "$1: the request differs: $(od -c "$work/$1.req.1" | head -n 8)"
    fi
    [ ! -f "$work/$1.req.2" ] || fail "$1: more than one request"
}

shot() {  # FILE
    if import -window root "$screens/$1"; then echo "screenshot: $screens/$1"; else fail "no screenshot $1"; fi
}

# ---- The update check ----------------------------------------------------------------------------

path=/tarnel/version.txt
caption=$(wine "$host" addresses </dev/null 2>/dev/null | sed -n 3p | tr -d '\r')
version=$(echo "$caption" | sed -n 's/.*v\([0-9][0-9.]*\).*/\1/p')
[ -n "$version" ] || fail "no version in the caption '$caption'"
echo "caption: $caption"

# A case whose answer shows and whose window then closes by itself after the show wait.
# update_case NAME EXPECTED ANSWER_MS SERVER_ARGS...
update_case() {
    name="$1"
    expected="$2"
    answer_ms="$3"
    shift 3
    start_server "$name" "$@"
    [ -n "$port" ] || { fail "$name: the server did not start"; return; }
    start_host "$work/$name.host" update "http://127.0.0.1:$port$path" "http://127.0.0.1:$port/tarnel/" \
        "$answer_ms" 3000 "$work/$name.opened"
    check_eq "$name: answer" "$(drive update-answer | sed -n 1p)" "$expected"
    if wait_host 30; then
        check_eq "$name: the window closed by itself" "$(cat "$work/$name.host" | tr -d '\r')" "ended"
    else
        fail "$name: the host did not end"
    fi
    check_request "$name" "$port" "$path"
    stop_server
}

update_case same "无可用的更新" 15000 --status 200 --body "VINFO=$version;"
update_case no-info "无法找到版本信息.." 15000 --status 200 --body "<html>moved</html>"
update_case http-error "无法连接服务器.." 15000 --status 404 --body "vinfo=99.0;"
update_case no-answer "无法连接服务器.." 2000 --silent

# A refused connection: a port on which nothing listens.
closed_port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()')
start_host "$work/refused.host" update "http://127.0.0.1:$closed_port$path" "http://127.0.0.1:$closed_port/" \
    15000 3000 "$work/refused.opened"
check_eq "refused: answer" "$(drive update-answer | sed -n 1p)" "无法连接服务器.."
wait_host 30 || fail "refused: the host did not end"

# A newer version, with the screenshot; then the two address panels are clicked and the window
# is closed by its frame.
start_server newer --status 200 --body "vinfo=99.1B;"
info="http://127.0.0.1:$port$path"
site="http://127.0.0.1:$port/tarnel/"
start_host "$work/newer.host" update "$info" "$site" 15000 60000 "$work/newer.opened"
drive update-answer >"$work/newer.answer"
check_eq "newer: answer" "$(sed -n 1p "$work/newer.answer")" "可用更新.. ( 版本 99.1b )"
check_eq "newer: title" "$(sed -n 2p "$work/newer.answer")" "正在检查更新"
check_eq "newer: information address panel" "$(sed -n 3p "$work/newer.answer")" "$info"
check_eq "newer: home-site address panel" "$(sed -n 4p "$work/newer.answer")" "$site"
sleep 0.5
shot update.png
drive click-update 103 >/dev/null
drive click-update 104 >/dev/null
for _ in $(seq 1 100); do
    [ "$(wc -l <"$work/newer.opened" 2>/dev/null || echo 0)" -ge 2 ] && break
    sleep 0.1
done
check_eq "newer: opened addresses" "$(cat "$work/newer.opened" 2>/dev/null | tr '\n' ' ')" \
    "$info ${site}Rarezoz/ "
drive close-update >/dev/null
drive wait-gone TDovelUpdateWindow >/dev/null
wait_host 30 || fail "newer: the host did not end after the window was closed"
check_request newer "$port" "$path"
stop_server

# "关闭" while connecting: the window goes at once and shows no answer.
start_server close-panel --silent
start_host "$work/close-panel.host" update "http://127.0.0.1:$port$path" "http://127.0.0.1:$port/" 60000 60000 \
    "$work/close-panel.opened"
check_eq "close panel: connecting" "$(drive update-status)" "正在连接.."
drive click-update 102 >/dev/null
TARNEL_DRIVER_TIMEOUT=5000 drive wait-gone TDovelUpdateWindow >/dev/null
wait_host 10 || fail "close panel: the host did not end"
stop_server

# The main window closes during a check: it asks the check to stop and waits for it.
start_server main-closes --silent
start_host "$work/main-closes.host" update "http://127.0.0.1:$port$path" "http://127.0.0.1:$port/" 60000 60000 \
    "$work/main-closes.opened"
check_eq "main window closes: connecting" "$(drive update-status)" "正在连接.."
drive close-host >/dev/null
if wait_host 10; then
    check_eq "main window closes: waited for the check" "$(tr -d '\r' <"$work/main-closes.host")" \
        "ended after the stop request"
else
    fail "main window closes: the host did not end"
fi
stop_server

# The menu item's own check: the stored (enciphered) addresses and the program's waits. Its
# server must listen where the stored address points; when that port is taken, it is skipped.
stored=$(wine "$host" addresses </dev/null 2>/dev/null | sed -n 1p | tr -d '\r')
stored_port=$(echo "$stored" | sed -n 's|^http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p')
stored_path=$(echo "$stored" | sed -n 's|^http://127\.0\.0\.1:[0-9]*\(/.*\)|\1|p')
if [ -z "$stored_port" ]; then
    echo "skipped: the stored address $stored is not on 127.0.0.1"
else
    start_server stored --port "$stored_port" --status 200 --body "vinfo=$version;"
    if [ -z "$port" ]; then
        echo "skipped: port $stored_port is taken"
        stop_server
    else
        start_host "$work/stored.host" stored
        drive update-answer >"$work/stored.answer"
        check_eq "stored: answer" "$(sed -n 1p "$work/stored.answer")" "无可用的更新"
        check_eq "stored: information address panel" "$(sed -n 3p "$work/stored.answer")" "$stored"
        drive click-update 102 >/dev/null
        wait_host 10 || fail "stored: the host did not end"
        check_request stored "$stored_port" "$stored_path"
        stop_server
    fi
fi

# ---- The creation window -------------------------------------------------------------------------

winpath() { winepath -w "$1" 2>/dev/null; }
printf '[Create]\r\nListFilesCreated=1\r\n' >"$work/Dovel.dat"
settings=$(winpath "$work/Dovel.dat")

make_demo() {  # FOLDER
    mkdir -p "$1/sub1/deeper" "$1/sub2"
    head -c 300000 /dev/urandom >"$1/one.bin"
    head -c 1000 /dev/urandom >"$1/two.dat"
    echo "not listed" >"$1/notes.txt"
    head -c 5000 /dev/urandom >"$1/sub1/three.bin"
    head -c 7000 /dev/urandom >"$1/sub1/deeper/four.bin"
    head -c 9000 /dev/urandom >"$1/sub2/five.bin"
}

sfv_check() { python3 "$here/sfv_check.py" "$@" || fail "$1"; }

# Run A: subfolders, an existing SFV file overwritten, another one renamed, the created files.
demo="$work/demoA"
make_demo "$demo"
echo old >"$demo/sub1/sub1.sfv"
echo old >"$demo/sub1/deeper/deeper.sfv"
start_host "$work/runA.host" create "$settings" -CreateSFVFile "$(winpath "$demo")"
check_eq "run A: subfolder question" "$(drive box "是否也要为子文件夹创建" | sed -n 1p)" "Confirm"
check_eq "run A: the subfolder question over its window" "$(drive box-offset "是否也要为子文件夹创建")" "0 0"
# The creation window moves away from the screen's centre: the next box still opens over it.
drive move-creation 40 60 >/dev/null
# A character whose UTF-16 unit ends in the byte of Escape (U+4E1B) is no Escape: no question
# comes of it, and the run goes on to the overwrite question.
drive char 0x4E1B >/dev/null
drive press "是否也要为子文件夹创建" yes >/dev/null
drive box "sub1.sfv 已经存在.. 是否覆盖？" >/dev/null
check_eq "run A: the overwrite question over its window" "$(drive box-offset "sub1.sfv 已经存在")" "0 0"
drive creation-state >"$work/runA.state"
check_eq "run A: folder bar mid-run" "$(sed -n 2p "$work/runA.state" | sed 's|^[0-9]*/||')" "4"
shot creation.png
drive press "sub1.sfv 已经存在" yes >/dev/null
drive press "deeper.sfv 已经存在" no >/dev/null
drive input "队列" renamed.sfv >/dev/null
drive box "The Following File(s) Where Created.." >"$work/runA.box"
check_eq "run A: created-files box caption" "$(sed -n 1p "$work/runA.box")" "Information"
demo_w=$(winpath "$demo")
for created in "demoA.sfv" "sub1\\sub1.sfv" "sub2\\sub2.sfv" "sub1\\deeper\\renamed.sfv"; do
    grep -qF "$demo_w\\$created" "$work/runA.box" || fail "run A: $created is not in the created-files box"
done
check_eq "run A: status line at the end" "$(drive creation-state | sed -n 1p)" "Done!"
drive press "The Following File(s) Where Created.." ok >/dev/null
if wait_host 30; then echo "ok: run A: the program ended"; else fail "run A: the program did not end (or failed)"; fi
sfv_check "$demo/demoA.sfv" one.bin two.dat
sfv_check "$demo/sub1/sub1.sfv" three.bin
sfv_check "$demo/sub2/sub2.sfv" five.bin
sfv_check "$demo/sub1/deeper/renamed.sfv" four.bin
check_eq "run A: the file not overwritten" "$(cat "$demo/sub1/deeper/deeper.sfv")" "old"

# Run B: Escape three times while the run works: "Abort?" No, "Abort?" again Yes, then
# "!!HALT!! ?" Yes. Nothing is written; "Done!" and an empty list follow.
demo="$work/demoB"
make_demo "$demo"
start_host "$work/runB.host" create "$settings" -CreateSFVFile "$(winpath "$demo")"
drive box "是否也要为子文件夹创建" >/dev/null
drive escape 3 >/dev/null
drive press "是否也要为子文件夹创建" yes >/dev/null
check_eq "run B: first Escape question" "$(drive box "Abort?" | tr '\n' ' ')" "Confirmation Abort? "
drive press "Abort?" no >/dev/null
drive press "Abort?" yes >/dev/null
check_eq "run B: Escape once aborting" "$(drive box "!!HALT!! ?" | tr '\n' ' ')" "Confirmation !!HALT!! ? "
drive press "!!HALT!! ?" yes >/dev/null
check_eq "run B: created-files box" "$(drive box "The Following" | sed -n 2p)" "The Following File(s) Where Created.."
drive press "The Following" ok >/dev/null
wait_host 30 || fail "run B: the program did not end"
check_eq "run B: SFV files written" "$(find "$demo" -name '*.sfv' | wc -l | tr -d ' ')" "0"

# Run C: picking by hand: Cancel in the first folder's picker, OK in the others.
demo="$work/demoC"
make_demo "$demo"
start_host "$work/runC.host" create "$settings" -CreateSFVFileS "$(winpath "$demo")"
drive press "是否也要为子文件夹创建" yes >/dev/null
drive picker cancel >/dev/null
drive picker ok >/dev/null
drive picker ok >/dev/null
drive picker ok >/dev/null
drive box "The Following" >"$work/runC.box"
grep -qF "demoC.sfv" "$work/runC.box" && fail "run C: the cancelled folder got an SFV file"
drive press "The Following" ok >/dev/null
wait_host 30 || fail "run C: the program did not end"
[ ! -e "$demo/demoC.sfv" ] || fail "run C: demoC.sfv was written"
sfv_check "$demo/sub1/sub1.sfv" three.bin
sfv_check "$demo/sub2/sub2.sfv" five.bin
sfv_check "$demo/sub1/deeper/deeper.sfv" four.bin

# Run E: the window is closed while the run works: it stops before its next folder, and
# "Done!", the list of created files and the end of the program still follow.
demo="$work/demoE"
make_demo "$demo"
start_host "$work/runE.host" create "$settings" -CreateSFVFile "$(winpath "$demo")"
drive box "是否也要为子文件夹创建" >/dev/null
drive close-creation >/dev/null
drive press "是否也要为子文件夹创建" yes >/dev/null
check_eq "run E: created-files box" "$(drive box "The Following" | sed -n 2p)" "The Following File(s) Where Created.."
drive press "The Following" ok >/dev/null
wait_host 30 || fail "run E: the program did not end"
check_eq "run E: SFV files written" "$(find "$demo" -name '*.sfv' | wc -l | tr -d ' ')" "0"

# Run G: Escape and "Abort?" Yes part way through a folder of many files: the SFV file keeps the
# entries so far and ends with a comment line saying where the run stopped, which the list of
# created files shows too; the entries read back as they are.
demo="$work/demoG"
mkdir -p "$demo"
python3 -c '
import sys
for i in range(3000):
    open("%s/f%04d.bin" % (sys.argv[1], i), "wb").write(b"%d" % i)
' "$demo"
start_host "$work/runG.host" create "$settings" -CreateSFVFile "$(winpath "$demo")"
for _ in $(seq 1 300); do  # until the run works on the files
    case "$(wine "$driver" creation-state </dev/null 2>/dev/null | sed -n 1p)" in f*) break ;; esac
    sleep 0.1
done
drive escape 1 >/dev/null
drive press "Abort?" yes >/dev/null
drive box "The Following" >"$work/runG.box"
stop_line=$(tr -d '\r' <"$demo/demoG.sfv" | tail -n 1)
listed=$(tr -d '\r' <"$demo/demoG.sfv" | grep -c '^f[0-9]*\.bin ' || true)
check_eq "run G: the partial file's last line" "$stop_line" "; The run was stopped after $listed of 3000 files"
[ "$listed" -gt 0 ] && [ "$listed" -lt 3000 ] || fail "run G: $listed of 3000 files listed"
grep -qF "$(winpath "$demo")\\demoG.sfv (stopped after $listed of 3000 files)" "$work/runG.box" ||
    fail "run G: the created-files box does not say where the run stopped"
drive press "The Following" ok >/dev/null
wait_host 30 || fail "run G: the program did not end"
listed_names=$(tr -d '\r' <"$demo/demoG.sfv" | grep '^f' | cut -d ' ' -f 1 | tr '\n' ' ')
# shellcheck disable=SC2086
sfv_check "$demo/demoG.sfv" $listed_names

# Run F: the SFV file cannot be created (a folder has its name): the error is shown, the run
# stops, and the window stays until the user closes it; the exit status tells of the failure.
demo="$work/demoF"
mkdir -p "$demo/demoF.sfv"
head -c 1000 /dev/urandom >"$demo/one.bin"
start_host "$work/runF.host" create "$settings" -CreateSFVFile "$(winpath "$demo")"
drive press "是否也要为子文件夹创建" no >/dev/null
check_eq "run F: error box caption" "$(drive box "demoF.sfv" | sed -n 1p)" "Tarnel"
drive press "demoF.sfv" ok >/dev/null
sleep 1
check_eq "run F: the window stays after the error" "$(drive exists TSFVCreater)" "yes"
drive close-creation >/dev/null
status=0
wait_host 30 || status=$?
check_eq "run F: exit status after the error" "$status" "1"

# A folder without a drive ends the program at once, asking nothing.
start_host "$work/runD.host" create "$settings" -CreateSFVFile '\\server\share\dir'
if wait_host 15; then echo "ok: run D: a network path ends at once"; else fail "run D: the program did not end"; fi

failures=$(wc -l <"$work/failures" | tr -d ' ')
if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "all checks passed"
