#!/bin/sh
# End-to-end test of names in every script under Wine with code page 936 (GBK): files named in
# Hangul and Thai, which the code page cannot write, beside GBK names. Tarnel.exe checks them
# from a UTF-8 and a UTF-16 SFV file and shows their names as they are; renames the bad one and
# leaves the marker of the missing one; keeps a record of them; reads a GBK SFV file and a record
# an older build wrote in GBK as before; takes a second start's path in a folder named in Hangul
# (and one in a GBK folder); keeps settings values of both forms byte for byte; and a creation run
# over such names (its included text named by a marked settings path) writes UTF-8 with its mark,
# which rhash reads back, while one over GBK names writes GBK as before. Screenshots go to
# SCREENS_DIR.
#
#   names_e2e.sh TARNEL_E2E_EXE DRIVER_EXE BUILD_DIR SCREENS_DIR
#
# Exit status 77 when Xvfb, Wine, xdotool or rhash is missing (a skip).
set -eu
exe="$1"
driver="$2"
build="$3"
screens="$4"

. "$(dirname "$0")/wine_session.sh"
e2e_require_tools Xvfb wine wineserver xdotool import rhash iconv python3

prefix="$build/e2e/wine-names"
work="$build/e2e/names-run"
mkdir -p "$screens"
e2e_program_session "$prefix" "$work" .tarnel-names-ready

die() { printf 'FAIL: %s\n' "$*"; exit 1; }
drv() { timeout 90 wine "$driver" "$@" </dev/null 2>>"$work/driver.log"; }
drv_ok() { timeout 90 wine "$driver" "$@" </dev/null >/dev/null 2>>"$work/driver.log"; }
wait_exit() {
    for _ in $(seq 1 $(($2 * 10))); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.1
    done
    return 1
}
shot() {
    sleep 0.6
    import -window root "$screens/$1"
    echo "screenshot: $screens/$1"
}
row() { drv rows "$1" | sed -n "$2p"; }
good_row() { printf '65280\t%s\t%s\t - 好 -\n' "$1" "$2"; }
bad_row() { printf '255\t%s\t%s\t -!坏!-\n' "$1" "$2"; }
missing_row() { printf '12632256\t%s\t%s\t  缺少\n' "$1" "$2"; }
separator_row() { printf '65280\t\t\t\n'; }
expect_rows() {  # expect_rows WHAT LIST EXPECTED_FILE
    drv rows "$2" >"$work/rows.txt"
    if diff "$3" "$work/rows.txt" >"$work/rows.diff"; then pass "$1"; else fail "$1"; cat "$work/rows.diff"; fi
}
start_tarnel() {
    (cd "$prog" && exec wine "$prog/Tarnel.exe" "$@" </dev/null >>"$work/tarnel.log" 2>&1) &
    tarnel_pid=$!
    drv_ok find 30000 || die "the main window did not open"
    drv_ok wait-caption "Tarnel v" 30000 || die "the main window did not reach its first activation"
}
close_tarnel() {
    drv_ok close
    wait_exit "$tarnel_pid" 10 || die "Tarnel.exe did not end within 10 s of closing"
    tarnel_pid=""
}
run_program() {  # run_program ARGS...: a start that ends by itself (a second start, a creation run)
    (cd "$prog" && exec wine "$prog/Tarnel.exe" "$@" </dev/null >>"$work/tarnel.log" 2>&1) &
    started=$!
    wait_exit "$started" 60 || { fail "Tarnel.exe $1 did not end"; kill "$started"; }
}

prog="$work/program"
sets="$work/sets"
mkdir -p "$prog/Progress"
cp "$exe" "$prog/Tarnel.exe"
record_key=$(python3 "$(dirname "$0")/make_name_sets.py" "$sets" | sed -n 's/^RECORD //p')
names_dir=$(winpath "$sets/names/")
printf '[System]\r\nRenameRAR=1\r\nMakeDummyRAR=0\r\nSkipKnownGoodFiles=1\r\n' >"$prog/Dovel.dat"

# ---- 1. A GBK SFV file and an older build's record ---------------------------------------------
# The record is what a build that held its text in GBK wrote: the owner line and one key in GBK.
# It vouches for 说明.bin, whose bytes are not what the list says: the file shows good only when
# the record is read.
echo "== a GBK SFV file and an older build's GBK record"
{
    printf 'SFV:%s\r\n' "$(winpath "$sets/names/gbk.sfv")"
    printf '%s' "$record_key" | python3 -c 'import sys; sys.stdout.buffer.write(bytes.fromhex(sys.stdin.read()))'
    printf '\r\n'
} >"$prog/Progress/names_gbk.sfv"
start_tarnel -TestFile "$(winpath "$sets/names/gbk.sfv")"
drv_ok wait-rows status 1 30000 || die "the GBK SFV file was not checked"
{ good_row "中文.bin" "$names_dir"; good_row "说明.bin" "$names_dir"; separator_row; } >"$work/expect-gbk.txt"
expect_rows "the GBK SFV file's rows, the recorded file good" archive "$work/expect-gbk.txt"
expect_eq "its count row: no error row" "$(printf '\t%s\t2\t2\t0\t0' "$(winpath "$sets/names/gbk.sfv")")" "$(row status 1)"
expect_eq "the record is gone once the set is complete" "no" "$([ -e "$prog/Progress/names_gbk.sfv" ] && echo yes || echo no)"

# ---- 2. UTF-8 and UTF-16 SFV files with Hangul and Thai names ------------------------------------
echo "== Hangul and Thai names in a UTF-8 and a UTF-16 SFV file"
run_program -TestFile "$(winpath "$sets/names/utf8.sfv")"
drv_ok wait-rows status 2 30000 || die "the UTF-8 SFV file was not checked"
shot names-utf8.png
# The bad file is renamed by now; the UTF-16 list sees it missing, as the UTF-8 list sees 없음.bin.
run_program -TestFile "$(winpath "$sets/names/utf16.sfv")"
drv_ok wait-rows status 3 30000 || die "the UTF-16 SFV file was not checked"
{
    good_row "中文.bin" "$names_dir"; good_row "说明.bin" "$names_dir"; separator_row
    good_row "한글.bin" "$names_dir"; bad_row "ไทย.bin" "$names_dir"; missing_row "없음.bin" "$names_dir"
    good_row "中文.bin" "$names_dir"; separator_row
    good_row "한글.bin" "$names_dir"; missing_row "ไทย.bin" "$names_dir"; missing_row "없음.bin" "$names_dir"
    good_row "中文.bin" "$names_dir"; separator_row
} >"$work/expect-names.txt"
expect_rows "the names show as they are" archive "$work/expect-names.txt"
expect_eq "the count row of the UTF-8 list" "$(printf ' \t%s\t4\t2\t1\t1' "$(winpath "$sets/names/utf8.sfv")")" "$(row status 2)"
expect_eq "the count row of the UTF-16 list" "$(printf ' \t%s\t4\t2\t0\t2' "$(winpath "$sets/names/utf16.sfv")")" "$(row status 3)"
shot names-utf16.png
expect_eq "the bad Thai file is renamed" "yes no" \
    "$([ -e "$sets/names/ไทย.bin_BAD_OR_INCOMPLETE" ] && echo yes || echo no) $([ -e "$sets/names/ไทย.bin" ] && echo yes || echo no)"
# The record of the UTF-8 list names Hangul files: UTF-8 after its mark.
record="$prog/Progress/names_utf8.sfv"
expect_eq "the record of the UTF-8 list begins with the UTF-8 mark" "efbbbf" "$(head -c 3 "$record" | od -An -tx1 | tr -d ' \n')"
grep -q "\$>한글.bin" "$record" && pass "the record keeps the Hangul name" || fail "the record lacks the Hangul name"

# Markers, with the rename off: the missing Hangul file gets its marker under its own name. The
# record vouches for the Hangul file: its bytes are changed with its size and time kept, and it
# still shows good, unread.
close_tarnel
printf '[System]\r\nRenameRAR=0\r\nMakeDummyRAR=1\r\nSkipKnownGoodFiles=1\r\n' >"$prog/Dovel.dat"
hangul_file="$sets/names/한글.bin"
cp -p "$hangul_file" "$work/hangul-times"
python3 -c 'import sys; n = len(open(sys.argv[1], "rb").read()); open(sys.argv[1], "wb").write(b"x" * n)' "$hangul_file"
touch -r "$work/hangul-times" "$hangul_file"
start_tarnel -TestFile "$(winpath "$sets/names/utf8.sfv")"
drv_ok wait-rows status 1 30000 || die "the UTF-8 SFV file was not checked again"
expect_eq "the record vouches for the Hangul file" "$(good_row "한글.bin" "$names_dir")" "$(drv rows archive | head -n 1)"
expect_eq "the marker of the missing Hangul file" "yes" "$([ -e "$sets/names/없음.bin_MISSING" ] && echo yes || echo no)"

# ---- 3. A second start with a path in a folder named in Hangul -----------------------------------
echo "== forwarded paths in a Hangul and a GBK folder"
korea_sfv=$(winpath "$sets/한국/set.sfv")
run_program -TestFile "$korea_sfv"
drv_ok wait-rows status 2 30000 || fail "the forwarded Hangul path was not checked"
expect_eq "the forwarded Hangul path's count row" "$(printf '\t%s\t1\t1\t0\t0' "$korea_sfv")" "$(row status 2)"
expect_eq "its file row" "$(good_row "가.bin" "$(winpath "$sets/한국/")")" "$(drv rows archive | tail -n 2 | head -n 1)"
chinese_sfv=$(winpath "$sets/中文集/set.sfv")
run_program -TestFile "$chinese_sfv"
drv_ok wait-rows status 3 30000 || fail "the forwarded GBK path was not checked"
expect_eq "the forwarded GBK path's count row" "$(printf '\t%s\t1\t1\t0\t0' "$chinese_sfv")" "$(row status 3)"
shot names-forwarded.png
close_tarnel

# ---- 3a. The settings file keeps both forms ------------------------------------------------------
# A path outside the code page is UTF-8 after its mark, one inside it GBK: the program reads both
# and writes them back byte for byte when it saves at its close.
echo "== settings values in both forms"
mark=$(printf '\357\273\277')
hangul_wav="$mark$(winpath "$sets/한국/bad.wav")"
gbk_folder=$(winpath "$sets/中文集/" | iconv -f UTF-8 -t GBK)
printf '[System]\r\nLastSfvPath=%s\r\n[Sound]\r\nWav_Bad=%s\r\n' "$gbk_folder" "$hangul_wav" >"$prog/Dovel.dat"
start_tarnel
close_tarnel
expect_eq "the close saved the settings" "1" "$(tr -d '\r' <"$prog/Dovel.dat" | grep -c '^RenameRAR=')"
expect_eq "the GBK path is written back as it was" "$gbk_folder" "$(tr -d '\r' <"$prog/Dovel.dat" | sed -n 's/^LastSfvPath=//p')"
expect_eq "the marked Hangul path is written back as it was" "$hangul_wav" "$(tr -d '\r' <"$prog/Dovel.dat" | sed -n 's/^Wav_Bad=//p')"

# ---- 4. Creation runs ---------------------------------------------------------------------------
echo "== creation runs"
# The included text is named by a marked path in a folder named in Hangul, and written in GBK.
printf '说明\r\n' | iconv -f UTF-8 -t GBK >"$sets/한국/notes.nfo"
printf '[Create]\r\nIncludeNFO=1\r\nIncludeFile=%s%s\r\n' "$mark" "$(winpath "$sets/한국/notes.nfo")" >"$prog/Dovel.dat"
run_program -CreateSFVFile "$(winpath "$sets/create")"
created="$sets/create/한글 노래.sfv"
[ -f "$created" ] || created=$(ls "$sets/create/"*.sfv 2>/dev/null | head -n 1)
if [ -f "$created" ]; then
    expect_eq "the SFV file of Hangul, Thai and Chinese names is UTF-8 with its mark" "efbbbf" \
        "$(head -c 3 "$created" | od -An -tx1 | tr -d ' \n')"
    if (cd "$sets/create" && rhash --check --skip-ok "$(basename "$created")") >"$work/rhash.log" 2>&1; then
        pass "rhash checks every file of it"
    else
        fail "rhash does not check it"; cat "$work/rhash.log"
    fi
    expect_eq "it lists every file" "4" "$(grep -c ' [0-9A-F]\{8\}.$' "$created")"
    expect_eq "the included text, found by its marked path, in UTF-8" "; 说明" "$(tr -d '\r' <"$created" | sed -n 4p)"
else
    fail "the creation run wrote no SFV file"
fi
rm -f "$prog/Dovel.dat"
run_program -CreateSFVFile "$(winpath "$sets/create-gbk")"
gbk_created="$sets/create-gbk/$(printf '影片.sfv' | iconv -f UTF-8 -t UTF-8)"
if [ -f "$gbk_created" ]; then
    expect_eq "the SFV file of GBK names is GBK without a mark" "影片.r00 影片.rar" \
        "$(iconv -f GBK -t UTF-8 <"$gbk_created" | grep -v '^;' | cut -d ' ' -f 1 | tr -d '\r' | tr '\n' ' ' | sed 's/ $//')"
    [ "$(head -c 3 "$gbk_created" | od -An -tx1 | tr -d ' \n')" != "efbbbf" ] && pass "no mark" || fail "a mark"
else
    fail "the creation run over GBK names wrote no 影片.sfv"
fi

echo "== $failures failure(s)"
[ "$failures" -eq 0 ]
