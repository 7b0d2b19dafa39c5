#!/bin/sh
# End-to-end tests of Tarnel.exe under Wine on a private Xvfb display. The program is started as
# a user starts it, on demo sets with good, bad and missing files; a test driver (a small Windows
# program in the same Wine prefix) sends it what a user's actions and second starts send, reads
# its rows, caption and title back, and works the file picker and the input prompts; keys and
# header drags come through xdotool. Screenshots go to SCREENS_DIR for people to look at.
#
#   run_e2e.sh TARNEL_E2E_EXE DRIVER_EXE BUILD_DIR SCREENS_DIR SHIPPED_TARNEL_EXE [WINDOW_PARTS_TESTS_EXE]
#
# TARNEL_E2E_EXE is the test build of the program (its drop hook takes the tests' dropped paths;
# the tests' update address); SHIPPED_TARNEL_EXE, the program as shipped, is started once to see
# that it takes no such hook and carries no address.
# The window parts' unit tests (result lists, hand-offs, forwarding) need a display as well and
# run first, when given.
# The Wine prefix lives in BUILD_DIR/e2e/wine-main and is made once (about 30 s). Every wait has
# a time-out that fails the test. Exit status 77 when Xvfb, Wine or xdotool is missing (a skip).
set -eu
exe="$1"
driver="$2"
build="$3"
screens="$4"
shipped_exe="$5"
parts_tests="${6:-}"

. "$(dirname "$0")/wine_session.sh"
e2e_require_tools Xvfb wine wineserver xdotool import convert compare iconv python3

prefix="$build/e2e/wine-main"
work="$build/e2e/main-run"
mkdir -p "$screens"

# ---- Display, prefix, clean-up -------------------------------------------------------------------

e2e_program_session "$prefix" "$work" .tarnel-main-ready

# ---- Helpers -------------------------------------------------------------------------------------

die() {
    printf 'FAIL: %s\n' "$*"
    [ -f "$work/tarnel.log" ] && tail -20 "$work/tarnel.log"
    exit 1
}

# The driver; it reads its arguments and writes its output in UTF-8.
drv() { timeout 90 wine "$driver" "$@" </dev/null 2>>"$work/driver.log"; }
drv_ok() { timeout 90 wine "$driver" "$@" </dev/null >/dev/null 2>>"$work/driver.log"; }

# Compares a list's rows with a file of expected rows (tab-separated cells by column index).
expect_rows() {  # expect_rows WHAT LIST EXPECTED_FILE [FIRST_ROW]
    drv rows "$2" >"$work/rows.txt"
    if [ -n "${4:-}" ]; then
        tail -n +"$4" "$work/rows.txt" | head -n "$(wc -l <"$3")" >"$work/rows-part.txt"
    else
        cp "$work/rows.txt" "$work/rows-part.txt"
    fi
    if diff "$3" "$work/rows-part.txt" >"$work/rows.diff"; then
        pass "$1"
    else
        fail "$1"
        cat "$work/rows.diff"
    fi
}

# One row of a list, by number from 1.
row() { drv rows "$1" | sed -n "$2p"; }
cell() { row "$1" "$2" | cut -f "$3"; }

start_tarnel() {  # start_tarnel ARGS...: as a user starts it, from its folder ($prog)
    (cd "$prog" && exec wine "$prog/Tarnel.exe" "$@" </dev/null >>"$work/tarnel.log" 2>&1) &
    tarnel_pid=$!
    drv_ok find 30000 || die "the main window did not open"
    drv_ok wait-caption "Tarnel v" 30000 || die "the main window did not reach its first activation"
    window=$(xdotool search --name 'Tarnel v' | head -n 1)
}

wait_exit() {  # wait_exit PID SECONDS: true when the process ended in time
    for _ in $(seq 1 $(($2 * 10))); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.1
    done
    return 1
}

# Closing the main window: the program must end within seconds, whatever it was doing; a hang
# fails the test, and the clean-up ends the process.
close_tarnel() {  # close_tarnel WHAT
    drv_ok close
    wait_exit "$tarnel_pid" 10 || die "Tarnel.exe did not end within 10 s of closing $1"
    tarnel_pid=""
}

# A second start of the program, which hands its request over and ends.
second_start() {  # second_start ARGS...
    (cd "$prog" && exec wine "$prog/Tarnel.exe" "$@" </dev/null >>"$work/tarnel.log" 2>&1) &
    second=$!
    if wait_exit "$second" 60; then pass "second start $1 ended"; else fail "second start $1 still runs"; kill "$second"; fi
}

key() {  # key KEYS...: typed into the main window
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key "$@"
}

shot() {
    sleep 0.6  # the lists draw their newest rows at most five times a second
    import -window root "$screens/$1"
    echo "screenshot: $screens/$1"
}

# The value of a settings key ("" when absent), and how often the key occurs.
setting() { tr -d '\r' <"$prog/Dovel.dat" | sed -n "s/^$1=//p" | head -n 1; }
setting_count() { tr -d '\r' <"$prog/Dovel.dat" | grep -c "^$1=" || true; }

# A registry key of the user's own classes and everything below it, "" when absent.
reg_tree() {
    # reg reports a missing key on standard output, so its text counts only when it succeeds.
    if timeout 60 wine reg query "HKCU\\Software\\Classes\\$1" /s </dev/null >"$work/reg.txt" 2>/dev/null; then
        iconv -f GBK -t UTF-8 <"$work/reg.txt" | tr -d '\r'
    fi
}
# Whether the tree of a key has a REG_SZ value ending in exactly TEXT.
reg_has() {  # reg_has KEY TEXT
    reg_tree "$1" | grep -F 'REG_SZ' | sed 's/^.*REG_SZ[[:space:]]*//' | grep -qxF "$2"
}

# ---- The window parts' unit tests ----------------------------------------------------------------

if [ -n "$parts_tests" ]; then
    echo "== window parts"
    timeout 300 wine "$parts_tests" </dev/null >"$work/window-parts.log" 2>&1 || {
        cat "$work/window-parts.log"
        die "the window parts' tests failed"
    }
    grep -E '^\[  (PASSED|FAILED) ' "$work/window-parts.log" || true
fi

# ---- Demo sets -----------------------------------------------------------------------------------

prog="$work/program"
mkdir -p "$prog"
cp "$exe" "$prog/Tarnel.exe"
set_dir="$work/sets"
python3 "$(dirname "$0")/make_demo_sets.py" "$set_dir"
demo=$(winpath "$set_dir/demo/demo.sfv")
demo_dir=$(winpath "$set_dir/demo/")
clean=$(winpath "$set_dir/clean/clean.sfv")
tree=$(winpath "$set_dir/tree")
slow1=$(winpath "$set_dir/slow/slow1.sfv")
slow2=$(winpath "$set_dir/slow/slow2.sfv")

# A settings file of an older run: the read-only keys and a key of nobody's must stay as they are.
printf '[System]\r\nRClickOnFolders=0\r\nRClickOnFiles=1\r\nKeptByNobody=yes\r\n' >"$prog/Dovel.dat"

tab=$(printf '\t')
good_row() { printf '65280\t%s\t%s\t - 好 -\n' "$1" "$2"; }
bad_row() { printf '255\t%s\t%s\t -!坏!-\n' "$1" "$2"; }
missing_row() { printf '12632256\t%s\t%s\t  缺少\n' "$1" "$2"; }
separator_row() { printf '65280\t\t\t\n'; }

# ---- 0. The program as shipped -------------------------------------------------------------------

# It speaks only the forwarding protocol: the tests' drop code starts nothing, while a forwarded
# request (code 64) right after it is checked. It carries no web address: the update command
# shows a box saying so, the about box names no home page, and a created SFV file's banner line
# ends without one.
echo "== the shipped program"
shipped="$work/shipped"
mkdir -p "$shipped"
cp "$shipped_exe" "$shipped/Tarnel.exe"
prog="$shipped"
start_tarnel
drv_ok test-drop "$demo"
sleep 2
expect_eq "the shipped program ignores the tests' drop code" "0 0" "$(drv count archive) $(drv count status)"
drv_ok copydata 64 "$demo"
drv_ok wait-rows status 1 30000 || fail "the shipped program did not take a forwarded request"
expect_eq "only the forwarded request was checked" "1 $demo" "$(drv count status) $(cell status 1 2)"
# Off the screen's centre, so that a box centred on the screen is not taken for one over the window.
drv_ok move-main 30 40
drv_ok post-command 403  # Checkforupdate1
drv box "没有设置更新地址" 20000 >"$work/no-update.box" || fail "no box for the missing update address"
expect_eq "the missing-address box over the main window" "0 0" "$(drv box-offset "没有设置更新地址")"
expect_eq "the update command without an address" "检查更新 没有设置更新地址.." "$(tr -d '\r' <"$work/no-update.box" | tr '\n' ' ' | sed 's/ $//')"
shot shipped-no-update-address.png
drv_ok press "没有设置更新地址" ok 20000 || fail "the missing-address box could not be closed"
expect_eq "no update window opened" "" "$(drv window TDovelUpdateWindow 1000 2>/dev/null)"
drv_ok post-command 402  # About1
drv_ok window TTextWindow 20000 || fail "the about box did not open"
about=$(drv child-text TTextWindow 100 20000)
case "$about" in
*主页*|*http*) fail "the shipped about box names a home page: $about" ;;
*"Tarnel v"*) pass "the shipped about box names no home page" ;;
*) fail "the shipped about box: $about" ;;
esac
drv_ok press-ok TTextWindow
drv_ok window-gone TTextWindow 20000 || fail "the about box stays"
banner_set="$work/banner-set"
mkdir -p "$banner_set"
printf 'x' >"$banner_set/a.bin"
(cd "$shipped" && exec wine "$shipped/Tarnel.exe" -CreateSFVFile "$(winpath "$banner_set")" </dev/null >>"$work/tarnel.log" 2>&1) &
creator=$!
wait_exit "$creator" 60 || { fail "the shipped creation run did not end"; kill "$creator"; }
expect_eq "the banner line without a home page" "; Tarnel SFV checker and creator" \
    "$(sed -n 2p "$banner_set/banner-set.sfv" | tr -d '\r')"
# The main window's error boxes open over it too: here that of a settings file that cannot be
# written (a folder in its place).
rm -f "$shipped/Dovel.dat"
mkdir "$shipped/Dovel.dat"
drv_ok post-command 241  # the priority it has already: only a save
expect_eq "the settings error box over the main window" "0 0" "$(drv box-offset "不能写入" 20000)"
drv_ok press "不能写入" ok 20000 || fail "the settings error box could not be closed"
rmdir "$shipped/Dovel.dat"
close_tarnel "as shipped"
prog="$work/program"

# ---- 1. A start with a check option ----------------------------------------------------------------

echo "== start with -TestFile"
start_tarnel -TestFile "$demo"
drv_ok wait-rows status 1 30000 || die "the demo set was not checked"
{
    good_row "影片.part1.rar" "$demo_dir"
    bad_row "影片.part2.rar" "$demo_dir"
    missing_row "影片.part3.rar" "$demo_dir"
    good_row "说明.txt" "$demo_dir"
    separator_row
} >"$work/expect-demo.txt"
expect_rows "file rows of the demo set, in their colours" archive "$work/expect-demo.txt"
printf ' \t%s\t4\t2\t1\t1\n' "$demo" >"$work/expect-demo-count.txt"
expect_rows "count row of the demo set" status "$work/expect-demo-count.txt"
expect_eq "idle caption" "Tarnel v" "$(drv caption | cut -c 1-8)"
expect_eq "application title" "Tarnel" "$(drv app-title)"
drv columns archive >"$work/columns.txt"
expect_eq "upper list columns" "颜色 名称 路径 状态" "$(cut -f 2 "$work/columns.txt" | tr '\n' ' ' | sed 's/ $//')"
expect_eq "automatic widths at 520 pixels" "0 138 269 80" "$(cut -f 3 "$work/columns.txt" | tr '\n' ' ' | sed 's/ $//')"
shot main-after-check.png

# ---- 1a. The Explorer verbs ------------------------------------------------------------------------

# The settings file above switches the folder verbs off and the file verb on; the first activation
# has brought the registry in line with that and with the executable's location.
echo "== Explorer verbs"
exe_w=$(winpath "$prog/Tarnel.exe")
if reg_has 'SFV.File\Shell\CheckFile' "\"$exe_w\" -TestFile \"%1\""; then pass "the file verb's command"; else
    fail "the file verb's command"; reg_tree 'SFV.File'; fi
reg_has 'SFV.File\Shell\CheckFile' "检查 SFV 文件" && pass "the file verb's menu text" || fail "the file verb's menu text"
reg_has '.sfv' "SFV.File" && pass ".sfv names SFV.File" || fail ".sfv does not name SFV.File"
expect_eq "no folder verb while its option is off" "" "$(reg_tree 'Directory\Shell\SFVTest')"
drv_ok command 251  # DovelFolder1
if reg_has 'Directory\Shell\SFVTest' "\"$exe_w\" -TestFolder \"%1\""; then pass "the folder verb's command"; else
    fail "the folder verb's command"; reg_tree 'Directory\Shell\SFVTest'; fi
reg_has 'Directory\Shell\SFVTest' "SFV 检查文件夹" && pass "the folder verb's menu text" || fail "the folder verb's menu text"
expect_eq "the folder verb's option saved" "1" "$(setting RClickOnFoldersCheck)"
drv_ok command 251  # and off again
expect_eq "the folder verb removed again" "" "$(reg_tree 'Directory\Shell\SFVTest')"
expect_eq "the folder verb's option saved again" "0" "$(setting RClickOnFoldersCheck)"

# ---- 1b. The about and disclaimer boxes -----------------------------------------------------------

echo "== about and disclaimer"
drv_ok post-command 402  # About1: a modal window, so posted
expect_eq "the about box opens" "关于这个小程序.." "$(drv window TTextWindow 20000)"
shot main-about.png
drv_ok press-ok TTextWindow
drv_ok window-gone TTextWindow 20000 && pass "the about box closes with OK" || fail "the about box stays"
drv_ok post-command 401  # Disclaimer1
expect_eq "the disclaimer opens" "免责声明.." "$(drv window TTextWindow 20000)"
shot main-disclaimer.png
drv_ok press-ok TTextWindow
drv_ok window-gone TTextWindow 20000 && pass "the disclaimer closes with OK" || fail "the disclaimer stays"
expect_eq "the main window answers after the boxes" "Tarnel v" "$(drv caption | cut -c 1-8)"

# ---- 2. Second starts -----------------------------------------------------------------------------

echo "== second starts"
second_start -TestFile "$clean"
drv_ok wait-rows status 2 30000 || die "the forwarded file was not checked"
expect_eq "forwarded file, every entry good: empty caption" "$(printf '\t%s\t2\t2\t0\t0' "$clean")" "$(row status 2)"
expect_eq "one main window only" "1" "$(xdotool search --name 'Tarnel v' | wc -l | tr -d ' ')"

second_start -TestFolder "$tree"
drv_ok wait-rows status 4 30000 || die "the forwarded folder was not checked"
expect_eq "folder tree, breadth-first: top folder first" "$tree\\top.sfv" "$(cell status 3 2)"
expect_eq "folder tree, breadth-first: subfolder next" "$tree\\sub\\deeper.sfv" "$(cell status 4 2)"

# Three arguments: nothing is handed over. The next request shows that nothing came in between.
second_start -TestFile "$clean" extra
second_start -TestFile "$clean"
drv_ok wait-rows status 5 30000 || die "the forwarded file was not checked"
expect_eq "three arguments hand nothing over" "5 $clean" "$(drv count status) $(cell status 5 2)"

echo "== the picker"
second_start -TestFileS "$demo"
drv_ok picker-items 30000 >/dev/null || die "the picker did not open"
expect_eq "the picker lists every entry" "4" "$(drv picker-items)"
shot main-picker.png
drv_ok picker ok
drv_ok wait-rows status 6 30000 || die "the picked check did not end"
expect_eq "picker OK keeps every entry" "$(printf ' \t%s\t4\t2\t1\t1' "$demo")" "$(row status 6)"
drv_ok copydata 65 "$demo"
drv_ok picker cancel
drv_ok wait-rows status 7 30000 || die "the cancelled check did not end"
expect_eq "picker Cancel checks nothing" "$(printf '\t%s\t0\t0\t0\t0' "$demo")" "$(row status 7)"

echo "== checking again"
key F5  # ReCheckLast1: the last file, every entry, no picker
drv_ok wait-rows status 8 30000 || die "F5 did not check the last file again"
expect_eq "F5 checks the last file again, every entry" "$(printf ' \t%s\t4\t2\t1\t1' "$demo")" "$(row status 8)"
drv_ok select status 1
drv_ok command 504  # ReCheckSFV1 of the lower list's popup menu, on its second row
drv_ok wait-rows status 9 30000 || die "the popup menu's check did not run"
expect_eq "the popup menu checks the selected SFV file again" "$clean" "$(cell status 9 2)"

echo "== checking from the menu"
drv_ok post-command 101  # Test1: the open dialog
dialog=""
for _ in $(seq 1 100); do
    dialog=$(xdotool search --name '^打开$' 2>/dev/null | head -n 1) && [ -n "$dialog" ] && break
    sleep 0.2
done
[ -n "$dialog" ] || die "the open dialog did not open"
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool type --delay 20 "$clean"
xdotool key Return
drv_ok wait-rows status 10 30000 || die "the file chosen in the open dialog was not checked"
expect_eq "the chosen file is checked" "$clean" "$(cell status 10 2)"
expect_eq "the chosen file's folder is kept" "$(winpath "$set_dir/clean/")" "$(setting LastSfvPath)"

echo "== devices listed as files"
# "NUL" in a folder is the null device and, under Wine, a link to /dev/zero a device that never
# ends: neither is a file. Both are bad and their rows say why.
mkdir -p "$set_dir/devices"
ln -s /dev/zero "$set_dir/devices/zero.bin"
printf 'NUL 00000000\r\nzero.bin 00000000\r\n' >"$set_dir/devices/devices.sfv"
devices_dir=$(winpath "$set_dir/devices/")
second_start -TestFile "${devices_dir}devices.sfv"
drv_ok wait-rows status 11 30000 || die "the set listing devices was not checked"
rows_now=$(drv count archive)
not_a_file=" -!坏!- (Could not be opened: Not a regular file (a pipe, socket or device))"
expect_eq "the null device is bad and its row says why" "$(printf '255\tNUL\t%s\t%s' "$devices_dir" "$not_a_file")" \
    "$(row archive $((rows_now - 2)) | cut -f 1-4)"
expect_eq "a link to /dev/zero is bad and its row says why" \
    "$(printf '255\tzero.bin\t%s\t%s' "$devices_dir" "$not_a_file")" "$(row archive $((rows_now - 1)) | cut -f 1-4)"
# A device name with an extension, "con.sfv" or "nul.sfv" in any folder, names the device, no SFV
# file: the reading-error row, with the path as given.
second_start -TestFile "${devices_dir}con.sfv"
second_start -TestFile "${devices_dir}nul.sfv"
drv_ok wait-rows status 13 30000 || die "the device names were not checked"
expect_eq "con.sfv: the reading-error row, the path as given" \
    "$(printf '%scon.sfv\tError\tWhile\tReading\tFile' "$devices_dir")" "$(row status 12 | cut -f 2-)"
expect_eq "nul.sfv: the reading-error row, the path as given" \
    "$(printf '%snul.sfv\tError\tWhile\tReading\tFile' "$devices_dir")" "$(row status 13 | cut -f 2-)"
# The device's bare name too: "CON" answers a search for it under its own name, but is no file of
# the folder, so it is not taken for a file in use.
second_start -TestFile "${devices_dir}CON"
drv_ok wait-rows status 14 30000 || die "the bare device name was not checked"
expect_eq "CON: the reading-error row, the path as given" \
    "$(printf '%sCON\tError\tWhile\tReading\tFile' "$devices_dir")" "$(row status 14 | cut -f 2-)"

# ---- 3. Dropped files and folders ------------------------------------------------------------------

echo "== dropped files"
# Beside the sets' folder ("sets" < "xxx"), so the sorted order below holds wherever the build is.
long="$(winpath "$work")\\$(python3 -c 'print("x" * 300 + "\\" + "y" * 300)').sfv"
drv_ok command 104  # ClearList1
expect_eq "the lists are cleared" "0 0" "$(drv count archive) $(drv count status)"
drv_ok test-drop "$demo" "$tree" "$(winpath "$set_dir/demo/说明.txt")" "$long"
drv_ok wait-rows status 4 60000 || die "the dropped items were not checked"
expect_eq "dropped SFV file" "$demo" "$(cell status 1 2)"
expect_eq "dropped folder, first file" "$tree\\top.sfv" "$(cell status 2 2)"
expect_eq "dropped folder, second file" "$tree\\sub\\deeper.sfv" "$(cell status 3 2)"
expect_eq "a path over 500 characters is taken whole" "$(printf '%s\tError\tWhile\tReading\tFile' "$long")" \
    "$(row status 4 | cut -f 2-)"
sleep 1
expect_eq "the text file was not taken" "4" "$(drv count status)"
set -- $(drv header-rect status 1)
xdotool mousemove $((($1 + $3) / 2)) $((($2 + $4) / 2)) click 1  # sorts by the SFV column
sleep 0.5
expect_eq "a header click sorts by its column's text" \
    "$demo $tree\sub\deeper.sfv $tree\top.sfv $long" "$(drv rows status | cut -f 2 | tr '\n' ' ' | sed 's/ $//')"

# ---- 4. Pause, skip, stop and halt by keys ---------------------------------------------------------

echo "== run control by keys"
# A run checks its entries far faster than keys can be typed, so each step begins with the run
# held: a picked check (code 65) waits in its picker, the run is paused meanwhile, and once the
# picker is answered it goes on for 30 ms and is paused again (the progress caption shows only
# once some bytes were checked). The keys then come while it waits. A file
# queued behind it is picked too, so that its picker holds the run again when its turn comes.
hold_at_picker() {  # hold_at_picker SFV: paused with some entries checked, its picker answered
    drv_ok picker-items 30000 >/dev/null || die "the picker of $1 did not open"
    drv_ok command 105  # Pause1
    drv_ok picker ok
    drv_ok pulse 105 30
    drv_ok wait-caption "!暂停!" 10000 || fail "the paused caption did not show for $1"
}
held_run() {  # held_run SFV [QUEUED_SFV]
    drv_ok copydata 65 "$1"
    if [ -n "${2:-}" ]; then
        drv_ok picker-items 30000 >/dev/null || die "the picker of $1 did not open"
        drv_ok copydata 65 "$2"
    fi
    hold_at_picker "$1"
}
drv_ok command 104
held_run "$slow1" "$slow2"
drv app-title | grep -q '^[0-9]*% - Tarnel$' && pass "the task bar shows the percentage" ||
    fail "task bar title '$(drv app-title)'"
before=$(drv count archive)
sleep 1.5
expect_eq "no rows come while paused" "$before" "$(drv count archive)"
# Typed characters past ASCII are no keys of the run, even those whose UTF-16 unit ends in the
# byte of the space bar or of Escape (U+4E20, U+4E1B).
drv_ok char 0x4E20
drv_ok char 0x4E1B
sleep 1
expect_eq "characters past ASCII neither resume nor stop the run" "$before" "$(drv count archive)"
shot main-paused.png
key ctrl+s
key space  # goes on: the skip ends the first file, and the queued one's picker holds the run
drv_ok wait-rows status 1 60000 || die "skipping did not end the first SFV file"
expect_eq "skipped file counted with its total" "2000" "$(cell status 1 3)"
[ "$(cell status 1 4)" -lt 2000 ] && pass "skipped file not checked to its end" || fail "skipped file was checked whole"
drv rows archive | grep -q "$(printf '用户放弃..\t正在跳过 Sfv 文档..')" && pass "the skip row" || fail "no skip row"
hold_at_picker "$slow2"  # the queued file is taken after the skip
key Escape
key space
drv_ok wait-rows status 2 60000 || die "stopping did not end the run"
expect_eq "the second file was taken after the skip" "$slow2" "$(cell status 2 2)"
[ "$(cell status 2 4)" -lt 2000 ] && pass "stopped file not checked to its end" || fail "stopped file was checked whole"
drv rows archive | grep -q "$(printf '用户放弃..\t队列已清除..')" && pass "the stop row" || fail "no stop row"
drv_ok wait-caption-gone "正在检查" 30000 || fail "the caption did not return to idle"
expect_eq "application title after the run" "Tarnel" "$(drv app-title)"

drv_ok command 104
held_run "$slow1" "$slow2"
key ctrl+h
key space
drv_ok wait-rows status 1 60000 || die "halting did not end the run"
sleep 1
expect_eq "a halt drops the queued file" "1 $slow1" "$(drv count status) $(cell status 1 2)"

# ---- 5. Options, prompts and a header drag ----------------------------------------------------------

echo "== options"
for id in 201 203 204 212 241 261 262 301 305; do drv_ok command "$id"; done
expect_eq "options saved at once" "1 0 0 0 0 1 1 1 1" \
    "$(for k in RenameRAR TestSubFolders SkipKnownGoodFiles AutoColumnResize ThreadPriority ShowETASpeed \
        ShowColumnFSize IncludeFileInfo ListFilesCreated; do printf '%s ' "$(setting "$k")"; done | sed 's/ $//')"
drv_ok command 202  # MakeDummyofBadRars1 clears RenameBadRars1
expect_eq "the two bad-file options exclude each other" "0 1" "$(setting RenameRAR) $(setting MakeDummyRAR)"
# The sound option with no wave file set: the click is saved, then opening the sounds finds
# nothing to open and switches the option off again, which the next save stores.
expect_eq "sounds off at first" "0" "$(setting UseSound)"
drv_ok command 231  # Usesounds1
expect_eq "the sound option's click is saved" "1" "$(setting UseSound)"
drv_ok command 241  # the priority it has already: only a save
expect_eq "no wave file: the sound option went off again" "0 0" "$(setting UseSound) $(setting ThreadPriority)"
drv_ok post-command 303
drv_ok input '#?.BAK#?.TMP'
sleep 0.5
expect_eq "file types to exclude" "#?.BAK#?.TMP" "$(setting ExcludeTypes)"
drv_ok post-command 304
drv_ok input 'check'
sleep 0.5
expect_eq "default SFV file name gets its extension" "check.sfv" "$(setting DefaultFileName)"
drv_ok post-command 304
drv_ok input --cancel
sleep 0.5
expect_eq "a cancelled prompt changes nothing" "check.sfv" "$(setting DefaultFileName)"
drv columns archive >"$work/columns.txt"
expect_eq "the size column shows between path and status" "颜色 名称 路径 文件大小 状态" \
    "$(cut -f 2 "$work/columns.txt" | tr '\n' ' ' | sed 's/ $//')"

# Drags the status header (position 4 now) in front of the name header. It is taken near its
# left edge: in manual mode the columns are wider than the list, and its right part is out of
# view. The lists are emptied first, so that no vertical scroll bar covers it.
drv_ok command 104
set -- $(drv header-rect archive 4)
from_x=$(($1 + 10)); from_y=$((($2 + $4) / 2))
set -- $(drv header-rect archive 1)
to_x=$(($1 + 4)); to_y=$((($2 + $4) / 2))
# The header follows the pointer only through a run of small moves, as a hand makes them. On its
# way the pointer rises over the menu and title bars, as a hand's often does: the drag image
# spoils what it passes over there, and the window must draw it again once the header is dropped.
# The strip of title and menu bar is compared before the drag and after it.
set -- $(drv window-rect)
strip="$(($3 - $1))x$((from_y - 12 - $2))+$1+$2"
xdotool mousemove "$from_x" "$from_y"
sleep 0.3
xdotool mousedown 1
sleep 0.3
import -window root "$work/drag-before.png"
for x in $(seq "$from_x" -10 "$to_x"); do
    xdotool mousemove "$x" "$((to_y - 40))"
    sleep 0.02
done
xdotool mousemove "$to_x" "$to_y"
sleep 0.3
xdotool mouseup 1
sleep 0.5
shot main-after-header-drag.png
drv columns archive >"$work/columns.txt"
expect_eq "the dragged header stands first" "颜色 状态 名称 路径 文件大小" \
    "$(cut -f 2 "$work/columns.txt" | tr '\n' ' ' | sed 's/ $//')"
convert "$work/drag-before.png" -crop "$strip" +repage "$work/strip-before.png"
convert "$screens/main-after-header-drag.png" -crop "$strip" +repage "$work/strip-after.png"
spoiled=$(compare -metric AE "$work/strip-before.png" "$work/strip-after.png" null: 2>&1 || true)
expect_eq "title and menu bar drawn again after the header drag (pixels that differ)" "0" "$spoiled"

# ---- 6. Closing during a paused run, and the settings file --------------------------------------

echo "== closing during a paused run"
held_run "$slow1"
close_tarnel "during a paused run"
pass "closing resumed, halted and waited for the paused run"

for key_name in RenameRAR MakeDummyRAR UseSound TestSubFolders SkipKnownGoodFiles LastSfvPath ThreadPriority \
    AutoColumnResize ShowColumnFSize AColumnOrder SColumnOrder RClickOnFoldersCheck RClickOnFoldersCheckSpe \
    RClickOnFoldersCreate RClickOnFoldersCreateSpe RClickOnFileCheck RClickOnFileCheckSpe ShowETASpeed \
    WinPosX WinPosY WinSizeX WinSizeY TopColumn1 TopColumn2 TopColumn3 TopColumn4 LowColumn1 LowColumn2 \
    LowColumn3 LowColumn4 LowColumn5 ChkBoxPosX ChkBoxPosY ChkBoxSizeX ChkBoxSizeY Wav_Bad Wav_Missing \
    Wav_Done ColorBagground ColorOK ColorBad ColorMissing IncludeFileInfo IncludeNFO IncludeFile ExcludeTypes \
    DefaultFileName ListFilesCreated; do
    [ "$(setting_count "$key_name")" = 1 ] || fail "settings key $key_name written $(setting_count "$key_name") times"
done
pass "every settings key written once"
expect_eq "read-only keys untouched" "0 1 1 1 yes" \
    "$(setting RClickOnFolders) $(setting RClickOnFiles) $(setting_count RClickOnFolders) $(setting_count RClickOnFiles) $(setting KeptByNobody)"
expect_eq "folder verbs default to the read-only key" "0 0 1" \
    "$(setting RClickOnFoldersCheck) $(setting RClickOnFoldersCreate) $(setting RClickOnFileCheck)"
expect_eq "the dragged order" "3124" "$(setting AColumnOrder)"
expect_eq "the sound option stored off at closing" "0" "$(setting UseSound)"
expect_eq "window bounds" "520 376" "$(setting WinSizeX) $(setting WinSizeY)"
[ "$(setting ChkBoxSizeX)" -ge 250 ] && pass "the picker's bounds" || fail "picker bounds not kept: $(setting ChkBoxSizeX)"
cp "$prog/Dovel.dat" "$work/settings-first.dat"

# ---- 7. A restart finds every option again ---------------------------------------------------------

echo "== restart"
start_tarnel
drv columns archive >"$work/columns.txt"
expect_eq "column order and size column after the restart" "颜色 状态 名称 路径 文件大小" \
    "$(cut -f 2 "$work/columns.txt" | tr '\n' ' ' | sed 's/ $//')"
drv_ok syscommand main 0xF020  # minimize: the main window goes, the task bar button stays
expect_eq "minimized, the main window is hidden" "0" "$(drv visible)"
drv_ok syscommand app 0xF120  # restore from the task bar
expect_eq "restored from the task bar, the main window shows" "1" "$(drv visible)"
set -- $(drv window-rect)
xdotool mousemove $(($1 + 60)) $(($2 + 31)) click 1  # the options menu
sleep 0.5
shot main-options-menu.png
key Escape
key Escape

# A creation start while the main window runs: the creation window opens, nothing is handed to
# the main window. The main window's options (default name check.sfv, the created-files list,
# the comment lines) reach the run through the settings file.
echo "== creation start"
mk="$work/mkset"
mkdir -p "$mk/inner"
head -c 30000 /dev/urandom >"$mk/a.bin"
printf 'hello' >"$mk/b.txt"
head -c 5000 /dev/urandom >"$mk/inner/c.bin"
(cd "$prog" && exec wine "$prog/Tarnel.exe" -CreateSFVFile "$(winpath "$mk")" </dev/null >>"$work/tarnel.log" 2>&1) &
creator=$!
expect_eq "the subfolder question" "Confirm" "$(drv box "是否也要为子文件夹创建" 30000 | sed -n 1p)"
shot main-creation.png
drv_ok press "是否也要为子文件夹创建" yes 30000 || fail "the subfolder question could not be answered"
drv box "The Following File(s) Where Created.." 60000 >"$work/created.box" || fail "no created-files box"
grep -qF "$(winpath "$mk")\\check.sfv" "$work/created.box" && pass "the top folder's SFV file is listed" ||
    fail "the top folder's SFV file is not listed"
grep -qF "$(winpath "$mk")\\inner\\check.sfv" "$work/created.box" && pass "the subfolder's SFV file is listed" ||
    fail "the subfolder's SFV file is not listed"
drv_ok press "The Following File(s) Where Created.." ok 30000 || fail "the created-files box could not be closed"
if wait_exit "$creator" 60; then pass "the creation start ended"; else fail "the creation start still runs"; kill "$creator"; fi
python3 "$(dirname "$0")/sfv_check.py" "$mk/check.sfv" a.bin b.txt && pass "the top folder's SFV file" ||
    fail "the top folder's SFV file"
python3 "$(dirname "$0")/sfv_check.py" "$mk/inner/check.sfv" c.bin && pass "the subfolder's SFV file" ||
    fail "the subfolder's SFV file"
expect_eq "the creation start opened no main window" "1" "$(xdotool search --name 'Tarnel v' | wc -l | tr -d ' ')"
expect_eq "the main window still answers" "Tarnel v" "$(drv caption | cut -c 1-8)"

key ctrl+q  # Exit1
wait_exit "$tarnel_pid" 60 && pass "Ctrl+Q ends the program" || die "Ctrl+Q did not end the program"
tarnel_pid=""
tr -d '\r' <"$work/settings-first.dat" | grep -v '^Win' >"$work/first.txt"
tr -d '\r' <"$prog/Dovel.dat" | grep -v '^Win' >"$work/second.txt"
if diff "$work/first.txt" "$work/second.txt"; then pass "the restart kept every setting"; else fail "settings changed over a restart"; fi

# ---- 8. The update check, and closing while it runs -----------------------------------------------

# The build's update address names 127.0.0.1:8080, where nothing listens here: the check ends
# with its refused answer. Closing the main window meanwhile stops it; the program then ends.
echo "== update check"
start_tarnel
drv_ok post-command 403  # Checkforupdate1
expect_eq "the update window opens" "正在检查更新" "$(drv window TDovelUpdateWindow 20000)"
expect_eq "the update window's close panel" "关闭" "$(drv child-text TDovelUpdateWindow 102 20000)"
shot main-update.png
close_tarnel "during the update check"
pass "closing during the update check ends the program"
drv_ok window-gone TDovelUpdateWindow 10000 && pass "the update window is gone" || fail "the update window stays"

# ---- 9. Closing while the picker waits --------------------------------------------------------------

# The check worker waits in its hand-off for the user's choice in the picker, whose modal loop
# runs on the window thread. Closing the main window then cancels the picker and halts the run;
# the program ends, no entry is checked (the dummy-file option is on since section 5, so a
# check that went on would leave marker files for the bad and the missing entry), and the
# settings file is written whole once more.
echo "== closing while the picker waits"
files_of() { (cd "$1" && find . -type f -exec sha256sum {} + | LC_ALL=C sort); }
files_of "$set_dir/demo" >"$work/demo-before.txt"
ls -A "$prog" >"$work/program-before.txt"
cp "$prog/Dovel.dat" "$work/settings-before-picker.dat"
start_tarnel -TestFileS "$demo"
expect_eq "the start's picker lists every entry" "4" "$(drv picker-items 30000)"
close_tarnel "while the picker waits"
pass "closing while the picker waits ends the program"
files_of "$set_dir/demo" >"$work/demo-after.txt"
if diff "$work/demo-before.txt" "$work/demo-after.txt"; then pass "the set's files are unchanged"; else
    fail "closing while the picker waits changed the set's files"; fi
ls -A "$prog" >"$work/program-after.txt"
if diff "$work/program-before.txt" "$work/program-after.txt"; then pass "no file left beside the settings"; else
    fail "the program folder changed"; fi
tr -d '\r' <"$work/settings-before-picker.dat" | grep -v '^Win' >"$work/first.txt"
tr -d '\r' <"$prog/Dovel.dat" | grep -v '^Win' >"$work/second.txt"
if diff "$work/first.txt" "$work/second.txt"; then pass "the settings file is intact"; else
    fail "closing while the picker waits changed the settings"; fi

# ---- 10. Unicode SFV files and a set deeper than 260 characters -------------------------------------

# The same two files, one good and one bad, listed in a UTF-16 and a UTF-8 SFV file (each with its
# mark); their names show as they are. The deep set's path is built here by hand (winepath cuts at
# 260 characters) and handed to the running window by a second start.
echo "== Unicode SFV files and a deep set"
uni_dir=$(winpath "$set_dir/unicode/")
deep_dir="$set_dir/deep/$(printf 'a%.0s' $(seq 48))/$(printf 'b%.0s' $(seq 48))/$(printf 'c%.0s' $(seq 48))"
deep_dir="$deep_dir/$(printf 'd%.0s' $(seq 48))/$(printf 'e%.0s' $(seq 48))/$(printf 'f%.0s' $(seq 48))"
deep_sfv=$(winpath "$deep_dir/deep.sfv")
[ "${#deep_sfv}" -gt 260 ] || fail "the deep set's path is only ${#deep_sfv} characters"
rm -f "$prog/Dovel.dat"  # the default options and columns
start_tarnel -TestFile "$(winpath "$set_dir/unicode/utf16.sfv")"
drv_ok wait-rows status 1 30000 || die "the UTF-16 SFV file was not checked"
second_start -TestFile "$(winpath "$set_dir/unicode/utf8.sfv")"
drv_ok wait-rows status 2 30000 || die "the UTF-8 SFV file was not checked"
{
    for _ in 1 2; do
        good_row "文件一.bin" "$uni_dir"
        bad_row "文件二.bin" "$uni_dir"
        separator_row
    done
} >"$work/expect-unicode.txt"
expect_rows "file rows of the UTF-16 and the UTF-8 SFV file" archive "$work/expect-unicode.txt"
expect_eq "count row of the UTF-16 SFV file" "$(printf ' \t%s\t2\t1\t1\t0' "$(winpath "$set_dir/unicode/utf16.sfv")")" "$(row status 1)"
expect_eq "count row of the UTF-8 SFV file" "$(printf ' \t%s\t2\t1\t1\t0' "$(winpath "$set_dir/unicode/utf8.sfv")")" "$(row status 2)"
second_start -TestFile "$deep_sfv"
drv_ok wait-rows status 3 30000 || die "the deep set was not checked"
expect_eq "the deep set, forwarded: one good, one bad" "$(printf ' \t%s\t2\t1\t1\t0' "$deep_sfv")" "$(row status 3)"
shot main-unicode-deep.png
close_tarnel "after the Unicode and deep sets"

# ---- 11. A program in a folder whose name lies outside the code page ------------------------------

# The Explorer verbs name the program by its whole path: here a folder named in Hangul, which code
# page 936 cannot write. The first activation writes the commands; the driver reads them back
# with RegQueryValueExW. Closing writes the settings file beside the program, in that folder.
echo "== a program in a folder named in Hangul"
main_prog="$prog"
prog="$work/한국"
mkdir -p "$prog"
cp "$exe" "$prog/Tarnel.exe"
hangul_exe=$(winpath "$prog/Tarnel.exe")
cp "$set_dir/unicode/utf8.sfv" "$prog/세트.sfv"
hangul_sfv=$(winpath "$prog/세트.sfv")
start_tarnel -TestFile "$hangul_sfv"
drv_ok wait-rows status 1 30000 || fail "the SFV file in the Hangul folder was not checked"
expect_eq "the count row names the SFV file in the Hangul folder" "$hangul_sfv" "$(cell status 1 2)"
# "Edit file" of the lower list's menu opens it in Notepad by its whole name.
drv_ok select status 0
drv_ok command 503  # Editfile1
case "$(drv window Notepad 30000)" in
*세트.sfv*) pass "Notepad opened the SFV file in the Hangul folder" ;;
*) fail "Notepad did not open the SFV file in the Hangul folder" ;;
esac
drv_ok close-window Notepad
drv_ok window-gone Notepad 20000 || fail "Notepad stays"
drv_ok wait-reg 'Directory\Shell\SFVTest\Command' "\"$hangul_exe\" -TestFolder \"%1\"" 30000 &&
    pass "the folder verb names the program in the Hangul folder" ||
    fail "the folder verb does not name the program in the Hangul folder (driver.log)"
drv_ok wait-reg 'Directory\Shell\SFVCreate\Command' "\"$hangul_exe\" -CreateSFVFile \"%1\"" 30000 &&
    pass "the creation verb names the program in the Hangul folder" ||
    fail "the creation verb does not name the program in the Hangul folder (driver.log)"
shot main-hangul-folder.png
close_tarnel "in the Hangul folder"
[ -f "$prog/Dovel.dat" ] && pass "the settings file beside the program in the Hangul folder" ||
    fail "no settings file in the Hangul folder"
prog="$main_prog"

# ---- 12. A folder link out of the set ------------------------------------------------------------

# Renames, markers and marker clean-up act only on files whose real location lies inside the SFV
# file's folder. The set's "lnk" is a link (made on the Linux side, as a test under Wine cannot
# make one) to a folder outside it: its files are checked, but nothing there is renamed, marked
# or cleaned up, while the same entries in a real subfolder ("inner") are.
echo "== a folder link out of the set"
link_set="$work/link-set"
outside="$work/outside"
mkdir -p "$link_set/inner" "$outside"
ln -s "$outside" "$link_set/lnk"
for folder in "$outside" "$link_set/inner"; do
    printf 'damaged' >"$folder/precious.bin"
    printf 'sound' >"$folder/kept.bin"
    printf 'an old marker' >"$folder/kept.bin_BAD_OR_INCOMPLETE"
done
# A wrong checksum, the right one and a file that is not there, in the link and in the subfolder.
python3 -c '
import sys, zlib
with open(sys.argv[1], "w", newline="") as sfv:
    for folder in ("lnk", "inner"):
        sfv.write("%s\\precious.bin 00000000\r\n%s\\kept.bin %08X\r\n%s\\gone.bin 12345678\r\n"
                  % (folder, folder, zlib.crc32(b"sound"), folder))
' "$link_set/set.sfv"
link_sfv=$(winpath "$link_set/set.sfv")
# What the outside folder holds, by name and contents, before the checks.
listing() { (cd "$1" && for f in *; do printf '%s=%s\n' "$f" "$(cat "$f")"; done); }
listing "$outside" >"$work/outside-before.txt"
printf '[System]\r\nRenameRAR=1\r\nMakeDummyRAR=0\r\n' >"$prog/Dovel.dat"
start_tarnel -TestFile "$link_sfv"
drv_ok wait-rows status 1 30000 || die "the set with a folder link was not checked"
expect_eq "renaming: the count row (the linked entries checked as the real ones)" \
    "$(printf ' \t%s\t6\t2\t2\t2' "$link_sfv")" "$(row status 1)"
expect_eq "renaming: the damaged file inside the set is renamed, its good neighbour's marker gone" \
    "kept.bin precious.bin_BAD_OR_INCOMPLETE" "$(LC_ALL=C ls "$link_set/inner" | tr '\n' ' ' | sed 's/ $//')"
drv_ok command 202  # MakeDummyofBadRars1: markers instead of renames
printf 'damaged' >"$link_set/inner/precious.bin"
drv_ok copydata 64 "$link_sfv"
drv_ok wait-rows status 2 30000 || die "the set with a folder link was not checked again"
expect_eq "markers: the count row" "$(printf ' \t%s\t6\t2\t2\t2' "$link_sfv")" "$(row status 2)"
expect_eq "markers: the damaged and the missing file inside the set are marked" \
    "gone.bin_MISSING kept.bin precious.bin precious.bin_BAD_OR_INCOMPLETE" \
    "$(LC_ALL=C ls "$link_set/inner" | tr '\n' ' ' | sed 's/ $//')"
close_tarnel "after the set with a folder link"
listing "$outside" >"$work/outside-after.txt"
if diff "$work/outside-before.txt" "$work/outside-after.txt" >"$work/outside.diff"; then
    pass "nothing outside the set was renamed, marked or cleaned up through the link"
else
    fail "the checks changed the folder outside the set through the link"
    cat "$work/outside.diff"
fi

# ---- 13. An SFV file of one line of 200 MB ---------------------------------------------------------

# The line (a sparse file: its name is NUL bytes) is longer than any entry, so it is dropped as it
# is read and the file checks as one without entries; the two SFV files forwarded while it is read
# are checked after it, and the program's peak memory stays far below the line's size.
echo "== an SFV file of one line of 200 MB"
mkdir -p "$work/huge-line"
truncate -s 200M "$work/huge-line/line.sfv"
printf ' 00000000\r\n' >>"$work/huge-line/line.sfv"
huge_sfv=$(winpath "$work/huge-line/line.sfv")
rm -f "$prog/Dovel.dat"
start_tarnel -TestFile "$huge_sfv"
drv_ok copydata 64 "$clean"
drv_ok copydata 64 "$demo"
drv_ok wait-rows status 3 60000 || die "the SFV files forwarded behind the long line were not checked"
expect_eq "the long line dropped: no entries" "$(printf '\t%s\t0\t0\t0\t0' "$huge_sfv")" "$(row status 1)"
expect_eq "the first SFV file forwarded behind it" "$(printf '\t%s\t2\t2\t0\t0' "$clean")" "$(row status 2)"
expect_eq "the second SFV file forwarded behind it" "$demo" "$(cell status 3 2)"
peak_kb=$(awk '/^VmHWM/ { print $2 }' "/proc/$tarnel_pid/status" 2>/dev/null || echo 0)
echo "[ figures  ] Tarnel.exe over an SFV file of one line of 200 MB: peak memory $((peak_kb / 1024)) MB"
[ "${peak_kb:-0}" -lt 204800 ] && pass "peak memory below the line's size" || fail "peak memory ${peak_kb} kB"
close_tarnel "after the SFV file of one long line"

# ---- 14a. Closing while a long list is sized -------------------------------------------------------

# Before its first row a check looks up every entry's file for the progress total. Under Wine a
# name whose letter case differs from the stored one is found by reading the whole folder, so
# 17,000 such entries in a folder of 20,000 files take about a minute to size: a close in that
# time must not wait for it (close_tarnel allows 10 s).
echo "== closing while a long list is sized"
python3 -c '
import os, sys
folder = os.path.join(sys.argv[1], "files")
os.makedirs(folder, exist_ok=True)
for i in range(20000):
    open(os.path.join(folder, "f%05d.bin" % i), "wb").close()
with open(os.path.join(sys.argv[1], "upper.sfv"), "w", newline="") as sfv:
    for i in range(17000):
        sfv.write("FILES\\F%05d.BIN 00000000\r\n" % i)
' "$work/sizing"
start_tarnel -TestFile "$(winpath "$work/sizing/upper.sfv")"
sleep 1
close_tarnel "while a long list was sized"
pass "closing while a long list is sized ends the program"

# ---- 14. Ten starts at once ----------------------------------------------------------------------

# Explorer starts the program once per selected SFV file, all at the same moment. One of the starts
# becomes the main window; the others find it, or wait for it, and hand it their files.
echo "== ten starts at once"
mkdir -p "$work/ten"
python3 -c '
import sys, zlib
for i in range(10):
    body = b"file %d" % i
    open("%s/f%d.bin" % (sys.argv[1], i), "wb").write(body)
    open("%s/s%d.sfv" % (sys.argv[1], i), "w", newline="").write("f%d.bin %08X\r\n" % (i, zlib.crc32(body)))
' "$work/ten"
ten_pids=""
for i in 0 1 2 3 4 5 6 7 8 9; do
    (cd "$prog" && exec wine "$prog/Tarnel.exe" -TestFile "$(winpath "$work/ten/s$i.sfv")" </dev/null \
        >>"$work/tarnel.log" 2>&1) &
    ten_pids="$ten_pids $!"
done
drv_ok find 30000 || die "no main window opened for the ten starts"
drv_ok wait-rows status 10 60000 || fail "the ten files did not all reach the main window"
for i in 0 1 2 3 4 5 6 7 8 9; do printf '%s\n' "$(winpath "$work/ten/s$i.sfv")"; done | sort >"$work/ten-expected.txt"
drv rows status | cut -f 2 | sort >"$work/ten-rows.txt"
if diff "$work/ten-expected.txt" "$work/ten-rows.txt"; then pass "one count row for each of the ten files"; else
    fail "the count rows of the ten starts differ"; fi
expect_eq "ten starts at once: one main window" "1" "$(xdotool search --name 'Tarnel v' | wc -l | tr -d ' ')"
left=""
for _ in $(seq 1 300); do
    left=""
    for pid in $ten_pids; do kill -0 "$pid" 2>/dev/null && left="$left $pid"; done
    [ "$(echo $left | wc -w)" -le 1 ] && break
    sleep 0.1
done
expect_eq "ten starts at once: one process left" "1" "$(echo $left | wc -w | tr -d ' ')"
tarnel_pid=$(echo $left | cut -d ' ' -f 1)
if [ -n "$tarnel_pid" ]; then close_tarnel "after the ten starts"; fi
for pid in $ten_pids; do kill "$pid" 2>/dev/null || true; done

echo "== $failures failure(s)"
[ "$failures" -eq 0 ]
