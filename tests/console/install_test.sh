#!/bin/sh
# `cmake --install` of a build puts the console program and its manual page under the prefix;
# the installed program runs in installed use (no settings file beside it) and the manual page
# reads without a troff warning. Usage: install_test.sh BUILD_DIR VERSION
set -eu
build="$1"
version="$2"
prefix="$(mktemp -d "${TMPDIR:-/tmp}/tarnel-install.XXXXXX")"
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/tarnel"
test -f "$prefix/share/man/man1/tarnel.1.gz"
test -f "$prefix/share/doc/tarnel/copyright"

out="$(env -u XDG_CONFIG_HOME -u XDG_STATE_HOME HOME="$prefix/home" "$prefix/bin/tarnel" --version)"
expected="tarnel $version
installed use
settings: $prefix/home/.config/tarnel/Dovel.dat
records:  $prefix/home/.local/state/tarnel/Progress/"
if [ "$out" != "$expected" ]; then
    printf 'tarnel --version printed:\n%s\nexpected:\n%s\n' "$out" "$expected" >&2
    exit 1
fi
test ! -e "$prefix/home" || { echo "--version made a folder" >&2; exit 1; }

if command -v groff >/dev/null 2>&1; then
    warnings="$(gzip -dc "$prefix/share/man/man1/tarnel.1.gz" | groff -man -Tutf8 -ww -z 2>&1)"
    if [ -n "$warnings" ]; then
        printf 'the manual page has troff warnings:\n%s\n' "$warnings" >&2
        exit 1
    fi
fi
echo "installed and ran: $prefix"
