#!/bin/sh
# The Explorer verbs, the sounds and the about and disclaimer boxes under Wine on a private Xvfb
# display, driven through shell_extras_e2e.exe:
#   - the verbs: item combinations synchronised with the Windows registry, read back with
#     reg query (the user's own classes, HKCU\Software\Classes), the ".sfv" round trips included;
#   - the sounds: the MCI command strings as Wine's +mci trace shows them, on a null sound device;
#   - the boxes: shown, checked, photographed (SCREENS_DIR/disclaimer.png and about.png), then
#     closed as a user does (Enter for the disclaimer, the close box for the about box).
#
#   shell_extras_e2e.sh SHELL_EXTRAS_E2E_EXE BUILD_DIR SCREENS_DIR
#
# The Wine prefix lives in BUILD_DIR/e2e-extras-wine and is made once (about 30 s); its wine
# server is ended when the script ends. Exit status 77 when Xvfb, Wine, xdotool or iconv is
# missing (a skip).
set -eu
exe="$1"
build="$2"
screens="$3"

for tool in Xvfb wine xdotool iconv; do
    command -v "$tool" >/dev/null 2>&1 || {
        echo "$tool is missing: skipped"
        exit 77
    }
done

prefix="$build/e2e-extras-wine"
work="$build/e2e/extras-run"
rm -rf "$work"
mkdir -p "$prefix" "$work" "$screens"

. "$(dirname "$0")/wine_session.sh"
e2e_wine_env "$prefix"
e2e_start_display "$work"
trap e2e_stop_display EXIT
e2e_prepare_prefix .tarnel-ready


# ---- Explorer verbs --------------------------------------------------------------------------

classes='HKCU\Software\Classes'
program='C:\Program Files\Tarnel\Tarnel.exe'

# A key below the user's classes with everything below it, one line per key and value:
# "Directory\Shell\SFVTest", "@=SFV 检查文件夹" (the default value), "name=value"; "<missing>"
# when the key does not exist. reg prints GBK under code page 936.
dump() {
    if ! wine reg query "$classes\\$1" /s </dev/null >"$work/query" 2>/dev/null; then
        echo "<missing>"
        return
    fi
    iconv -f GBK -t UTF-8 <"$work/query" | tr -d '\r' | sed -e '/^$/d' \
        -e 's/^HKEY_CURRENT_USER\\Software\\Classes\\//' \
        -e 's/^    ([^)]*)    REG_SZ    /@=/' -e 's/^    \([^ ]*\)    REG_SZ    /\1=/'
}
# One value of a key ("" for the default value); "<missing>" when it or its key does not exist.
value() {
    if [ -z "$2" ]; then set -- "$1" /ve; else set -- "$1" /v "$2"; fi
    if ! wine reg query "$classes\\$1" "$2" ${3:+"$3"} </dev/null >"$work/query" 2>/dev/null; then
        echo "<missing>"
        return
    fi
    iconv -f GBK -t UTF-8 <"$work/query" | tr -d '\r' | sed -n 's/^    .*    REG_SZ    //p' | head -n 1
}
verb() { # KEY MENU_TEXT OPTION [PROGRAM]: the dump of a registered verb
    printf '%s\n@=%s\n%s\\Command\n@="%s" %s "%%1"' "$1" "$2" "$1" "${4:-$program}" "$3"
}
sync() { # FLAGS [PROGRAM]
    out=$(wine "$exe" sync "$1" "${2:-$program}" </dev/null 2>&1 | tr -d '\r') || true
    expect_eq "sync $1 runs" "ok" "$out"
}
forget() {
    for key in 'Directory\Shell\SFVTest' 'Directory\Shell\SFVTestSpe' 'Directory\Shell\SFVCreate' \
        'Directory\Shell\SFVCreateSpe' '.sfv' 'SFV.File'; do
        wine reg delete "$classes\\$key" /f </dev/null >/dev/null 2>&1 || true
    done
}

test_verb=$(verb 'Directory\Shell\SFVTest' 'SFV 检查文件夹' -TestFolder)
test_spe_verb=$(verb 'Directory\Shell\SFVTestSpe' '在文件夹中检查指定的 SFV' -TestFolderS)
create_verb=$(verb 'Directory\Shell\SFVCreate' '在文件夹中创建 SFV' -CreateSFVFile)
create_spe_verb=$(verb 'Directory\Shell\SFVCreateSpe' '在文件夹中创建指定的 SFV' -CreateSFVFileS)
check_verb=$(verb 'SFV.File\Shell\CheckFile' '检查 SFV 文件' -TestFile)
check_spe_verb=$(verb 'SFV.File\Shell\CheckSFile' 'SFV 检查指定文件' -TestFileS)

forget
echo "-- a first start without settings: check and create on folders"
sync 101000
expect_eq "SFVTest" "$test_verb" "$(dump 'Directory\Shell\SFVTest')"
expect_eq "SFVCreate" "$create_verb" "$(dump 'Directory\Shell\SFVCreate')"
expect_eq "no SFVTestSpe" "<missing>" "$(dump 'Directory\Shell\SFVTestSpe')"
expect_eq "no SFVCreateSpe" "<missing>" "$(dump 'Directory\Shell\SFVCreateSpe')"
expect_eq ".sfv untouched" "<missing>" "$(dump '.sfv')"
expect_eq "no SFV.File" "<missing>" "$(dump 'SFV.File')"
if wine reg query 'HKLM\Software\Classes\Directory\Shell\SFVTest' </dev/null >/dev/null 2>&1; then
    fail "the machine's classes were written"
else
    pass "only the user's own classes were written"
fi
before=$(dump 'Directory\Shell')
sync 101000
expect_eq "a second run changes nothing" "$before" "$(dump 'Directory\Shell')"

echo "-- all four folder verbs, then none"
sync 111100
expect_eq "SFVTestSpe" "$test_spe_verb" "$(dump 'Directory\Shell\SFVTestSpe')"
expect_eq "SFVCreateSpe" "$create_spe_verb" "$(dump 'Directory\Shell\SFVCreateSpe')"
sync 000000
for key in SFVTest SFVTestSpe SFVCreate SFVCreateSpe; do
    expect_eq "$key removed" "<missing>" "$(dump "Directory\\Shell\\$key")"
done

echo "-- .sfv of another program: kept in SfvBac, the default verb moves, put back"
wine reg add "$classes\\.sfv" /ve /d OtherTool.sfv /f </dev/null >/dev/null 2>&1
sync 000010
expect_eq ".sfv is ours" "SFV.File" "$(value .sfv '')"
expect_eq "SfvBac keeps the earlier class" "OtherTool.sfv" "$(value .sfv SfvBac)"
expect_eq "the icon" "$program" "$(value 'SFV.File\DefaultIcon' '')"
expect_eq "the default verb" "CheckFile" "$(value 'SFV.File\Shell' '')"
expect_eq "CheckFile" "$check_verb" "$(dump 'SFV.File\Shell\CheckFile')"
sync 000011
expect_eq "the first verb stays the default" "CheckFile" "$(value 'SFV.File\Shell' '')"
expect_eq "CheckSFile" "$check_spe_verb" "$(dump 'SFV.File\Shell\CheckSFile')"
sync 000001
expect_eq "CheckFile removed" "<missing>" "$(dump 'SFV.File\Shell\CheckFile')"
expect_eq "the default verb moved" "CheckSFile" "$(value 'SFV.File\Shell' '')"
expect_eq "SfvBac still there" "OtherTool.sfv" "$(value .sfv SfvBac)"
sync 000000
expect_eq ".sfv back to the other program" "OtherTool.sfv" "$(value .sfv '')"
expect_eq "SfvBac gone" "<missing>" "$(value .sfv SfvBac)"
expect_eq "SFV.File gone" "<missing>" "$(dump 'SFV.File')"
sync 000000
expect_eq "verbs off leave the other program's .sfv alone" "OtherTool.sfv" "$(value .sfv '')"

echo "-- .sfv without an earlier class"
wine reg delete "$classes\\.sfv" /f </dev/null >/dev/null 2>&1 || true
sync 000010
expect_eq ".sfv is ours" "SFV.File" "$(value .sfv '')"
expect_eq "no SfvBac" "<missing>" "$(value .sfv SfvBac)"
sync 000000
expect_eq ".sfv removed" "<missing>" "$(dump '.sfv')"

echo "-- the program moved"
sync 100010
sync 100010 'D:\Moved\Tarnel.exe'
expect_eq "SFVTest names the new place" "$(verb 'Directory\Shell\SFVTest' 'SFV 检查文件夹' -TestFolder 'D:\Moved\Tarnel.exe')" \
    "$(dump 'Directory\Shell\SFVTest')"
expect_eq "CheckFile names the new place" \
    "$(verb 'SFV.File\Shell\CheckFile' '检查 SFV 文件' -TestFile 'D:\Moved\Tarnel.exe')" \
    "$(dump 'SFV.File\Shell\CheckFile')"
expect_eq "the icon names the new place" 'D:\Moved\Tarnel.exe' "$(value 'SFV.File\DefaultIcon' '')"
sync 000000
forget

# ---- Sounds ----------------------------------------------------------------------------------

echo "-- sounds"
mkdir -p "$work/sounds"
# One playback device that plays into nothing, so "play ... wait" plays to the end.
printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' >"$work/asound.conf"
status=0
ALSA_CONFIG_PATH="$work/asound.conf" WINEDEBUG=+mci \
    wine "$exe" sounds "$(winepath -w "$work/sounds")" </dev/null >"$work/sounds.out" 2>"$work/mci.trace" || status=$?
tr -d '\r' <"$work/sounds.out"
expect_eq "the sounds' own checks" 0 "$status"
# The command strings as MCI received them (the trace escapes quotes and backslashes), the
# wave paths replaced by <path>.
sed -n 's/^.*trace:mci:mciSendStringW (L"\(.*\)", [0-9a-f]*, [0-9]*, [0-9a-f]*)$/\1/p' "$work/mci.trace" |
    sed -e 's/^open \\".*\\" type waveaudio/open "<path>" type waveaudio/' \
        -e 's/^open [^"]* type waveaudio alias PROBE$/open <unquoted path> type waveaudio alias PROBE/' \
        >"$work/mci.commands"
cat >"$work/mci.expected" <<'EOF'
open "<path>" type waveaudio alias PLAY_SOUND_BAD
open "<path>" type waveaudio alias PLAY_SOUND_MISSING
play PLAY_SOUND_BAD from 1
play PLAY_SOUND_MISSING from 1
play PLAY_SOUND_DONE from 1 wait
close PLAY_SOUND_BAD
close PLAY_SOUND_MISSING
close PLAY_SOUND_DONE
open "<path>" type waveaudio alias PLAY_SOUND_BAD
open "<path>" type waveaudio alias PLAY_SOUND_MISSING
open "<path>" type waveaudio alias PLAY_SOUND_DONE
play PLAY_SOUND_DONE from 1 wait
close PLAY_SOUND_BAD
close PLAY_SOUND_MISSING
close PLAY_SOUND_DONE
open <unquoted path> type waveaudio alias PROBE
close PROBE
EOF
if cmp -s "$work/mci.expected" "$work/mci.commands"; then
    pass "MCI received the command strings in order"
else
    fail "MCI's command strings differ:"
    diff "$work/mci.expected" "$work/mci.commands" || true
fi
if grep -q 'open \\"[^ ]*\\\\my sounds\\\\missing one.wav\\" type waveaudio alias PLAY_SOUND_MISSING' "$work/mci.trace"; then
    pass "the path with blanks went quoted"
else
    fail "no quoted open of the path with blanks in the trace"
fi

# ---- The about and disclaimer boxes ----------------------------------------------------------

# Shows a box, waits for it, photographs it, closes it the way $3 says, and waits for the end.
show_box() { # WHICH TITLE CLOSE(enter|closebox)
    which=$1
    title=$2
    how=$3
    info="$work/$which.info"
    rm -f "$info"
    wine "$exe" show "$which" "$(winepath -w "$info")" </dev/null >"$work/$which.out" 2>&1 &
    pid=$!
    for _ in $(seq 1 600); do
        [ -f "$info" ] && break
        sleep 0.1
    done
    if [ ! -f "$info" ]; then
        fail "the $which box did not show"
    else
        sleep 0.5 # the last paint reaches the X server
        if command -v import >/dev/null 2>&1; then
            import -window root "$screens/$which.png" && echo "screenshot: $screens/$which.png"
        fi
        if [ "$how" = enter ]; then
            window=$(xdotool search --name "$title" | head -n 1)
            xdotool windowfocus --sync "$window" key Return
        else
            # The info file's line "closebox X Y": a point of the frame's close box.
            x=$(tr -d '\r' <"$info" | sed -n 's/^closebox \([0-9-]*\) .*/\1/p')
            y=$(tr -d '\r' <"$info" | sed -n 's/^closebox [0-9-]* \([0-9-]*\)$/\1/p')
            xdotool mousemove "$x" "$y" click 1
        fi
    fi
    status=0
    wait "$pid" || status=$?
    tr -d '\r' <"$work/$which.out"
    expect_eq "the $which box's own checks, closed as a user does" 0 "$status"
}

echo "-- the disclaimer, closed with Enter"
show_box disclaimer '免责声明' enter
echo "-- the about box, closed with its close box"
show_box about '关于这个小程序' closebox

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "all checks passed"
