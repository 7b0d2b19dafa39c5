#!/bin/sh
# `cmake --install` of a build puts the console program, its manual page, its shell completion,
# its catalogues and its Debian documents under the prefix; the installed program runs in installed use (no
# settings file beside it), the zsh completion parses, and the manual page passes mandoc's lint
# and reads without a troff warning. Usage: install_test.sh BUILD_DIR VERSION
set -eu
build="$1"
version="$2"
prefix="$(mktemp -d "${TMPDIR:-/tmp}/tarnel-install.XXXXXX")"
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/tarnel"
test -f "$prefix/share/man/man1/tarnel.1.gz"
test -f "$prefix/share/doc/tarnel/copyright"
test -f "$prefix/share/doc/tarnel/changelog.gz"
test -f "$prefix/share/bash-completion/completions/tarnel"
test -f "$prefix/share/zsh/vendor-completions/_tarnel"
test -f "$prefix/share/locale/zh_CN/LC_MESSAGES/tarnel.mo"
if command -v zsh >/dev/null 2>&1; then
    zsh -n "$prefix/share/zsh/vendor-completions/_tarnel"
fi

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
# The installed program finds its catalogue under share/locale.
if locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$'; then
    printf 'gone.bin 00000000\r\n' >"$prefix/gone.sfv"
    row="$(env LC_ALL=zh_CN.UTF-8 HOME="$prefix/home" "$prefix/bin/tarnel" -c "$prefix/gone.sfv" | sed -n 1p)" || true
    [ "$row" = "  缺少   $prefix/gone.bin" ] || { echo "the Chinese row was '$row'" >&2; exit 1; }
    rm -rf "$prefix/home"
fi

command -v mandoc >/dev/null 2>&1 || { echo "mandoc is missing (scripts/install-deps.sh)" >&2; exit 1; }
# -T lint reports warnings and style notes alike; any line of it fails the page.
lint="$(gzip -dc "$prefix/share/man/man1/tarnel.1.gz" | mandoc -T lint 2>&1)" || true
if [ -n "$lint" ]; then
    printf 'mandoc -T lint:\n%s\n' "$lint" >&2
    exit 1
fi
if command -v groff >/dev/null 2>&1; then
    warnings="$(gzip -dc "$prefix/share/man/man1/tarnel.1.gz" | groff -k -man -Tutf8 -ww -z 2>&1)"
    if [ -n "$warnings" ]; then
        printf 'the manual page has troff warnings:\n%s\n' "$warnings" >&2
        exit 1
    fi
fi
echo "installed and ran: $prefix"
