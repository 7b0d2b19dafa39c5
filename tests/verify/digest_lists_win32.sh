#!/bin/sh
# Lists made by coreutils' md5sum, sha1sum, sha256sum and sha512sum (plain and --tag, a file in a
# subfolder) checked by the Windows build's verifier under Wine: after one file is changed and
# one removed, each list counts 4 entries, 2 good, 1 bad, 1 missing.
# digest_lists_win32.sh LIST_COUNTS_EXE WINE_RUN PREFIX
set -eu
exe="$1"
wine_run="$2"
prefix="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/sub"
head -c 1000 /dev/urandom >"$work/good.bin"
head -c 77 /dev/urandom >"$work/sub/in folder.bin"
printf 'before' >"$work/changed.bin"
printf 'here' >"$work/gone.bin"
lists=""
for tool in md5sum sha1sum sha256sum sha512sum; do
    for form in plain tag; do
        flag=""
        [ "$form" = tag ] && flag="--tag"
        # shellcheck disable=SC2086
        (cd "$work" && $tool $flag good.bin "sub/in folder.bin" changed.bin gone.bin >"$tool-$form.txt")
        lists="$lists Z:$(printf '%s' "$work/$tool-$form.txt" | tr / '\\\\')"
    done
done
printf 'after!' >"$work/changed.bin"
rm "$work/gone.bin"
# shellcheck disable=SC2086
"$wine_run" "$prefix" "$exe" $lists | tr -d '\r' >"$work/counts"
failed=0
[ "$(wc -l <"$work/counts")" -eq 8 ] || { echo "FAIL: $(wc -l <"$work/counts") lists counted, 8 expected"; failed=1; }
n=0
while read -r total good bad missing; do
    n=$((n + 1))
    if [ "$total $good $bad $missing" = "4 2 1 1" ]; then
        echo "pass: list $n"
    else
        echo "FAIL: list $n counts $total $good $bad $missing, expected 4 2 1 1"; failed=1
    fi
done <"$work/counts"
exit "$failed"
