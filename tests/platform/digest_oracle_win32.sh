#!/bin/sh
# The Windows build's digests (CNG under Wine) against coreutils: random files whose sizes lie
# around the block boundaries and one of several MiB, listed by digest_files.exe and checked by
# md5sum -c, sha1sum -c, sha256sum -c, sha384sum -c and sha512sum -c.
# digest_oracle_win32.sh DIGEST_FILES_EXE WINE_RUN PREFIX
set -eu
exe="$1"
wine_run="$2"
prefix="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
names=""
for size in 0 1 55 56 63 64 65 111 112 127 128 129 5242883; do
    head -c "$size" /dev/urandom >"$work/f$size"
    names="$names Z:$(printf '%s' "$work/f$size" | tr / '\\\\')"
done
failed=0
for kind in md5 sha1 sha256 sha384 sha512; do
    # shellcheck disable=SC2086
    "$wine_run" "$prefix" "$exe" "$kind" $names | tr -d '\r' >"$work/list.$kind"
    if (cd "$work" && "${kind}sum" --strict --quiet -c "list.$kind"); then
        echo "pass: $kind"
    else
        echo "FAIL: $kind"; cat "$work/list.$kind"; failed=1
    fi
    [ "$(wc -l <"$work/list.$kind")" -eq 13 ] || { echo "FAIL: $kind lists $(wc -l <"$work/list.$kind") files"; failed=1; }
done
exit "$failed"
