#!/bin/sh
# Runs a Windows program under Wine in the build tree's own prefix: wine-run.sh PREFIX PROGRAM ARGS...
# Creates the prefix on first use and keeps one wine server up, so tests start in milliseconds.
set -eu
prefix="$1"
shift
export WINEPREFIX="$prefix" WINEDEBUG="${WINEDEBUG:--all}" WINEDLLOVERRIDES="mscoree,mshtml="
if locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$'; then
    export LC_ALL=zh_CN.UTF-8
fi
mkdir -p "$prefix"
# The lock's descriptor is closed for every Wine process started here (9>&-): the wine server and
# Wine's services live on and would otherwise hold the lock for ever.
(
    flock 9
    if [ ! -f "$prefix/.tarnel-ready" ]; then
        wineboot -i </dev/null >/dev/null 2>&1 9>&- || true
        wineserver -w 9>&-
        touch "$prefix/.tarnel-ready"
    fi
    # A persistent server; the warm-up has every stream redirected, so services started by the
    # first Wine process cannot hold the caller's pipes open.
    wineserver -p </dev/null >/dev/null 2>&1 9>&- || true
    wine cmd /c exit </dev/null >/dev/null 2>&1 9>&- || true
) 9>"$prefix.lock"
exec wine "$@"
