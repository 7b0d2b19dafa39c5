#!/bin/sh
# Installs, from Debian's packages, whatever the builds and tests need and this machine lacks.
# Safe to run again: a machine that has everything starts at once.
set -eu

# clang and its run-time libraries build and run the fuzz targets (scripts/run-fuzz.sh);
# dpkg-dev gives CPack the package's library dependencies and the build its hardening flags,
# groff-base checks the manual page.
# libssl-dev gives the digests of MD5 and SHA lists (OpenSSL's libcrypto); coreutils' md5sum and
# sha*sum are the tests' oracles for them.
# The tests' own checkers (not needed by --native-only, the demo's build): lintian checks the
# Debian package, mandoc the manual page, bash-completion and zsh the shell completion.
# rhash reads back the SFV files the Windows program writes in its end-to-end tests; nsis builds
# the installer, icoutils reads the program's icon and version resource back.
NATIVE="cmake g++ make googletest libgtest-dev locales python3 zlib1g-dev clang libclang-rt-14-dev \
dpkg-dev groff-base libssl-dev coreutils gettext"
CHECKERS="lintian mandoc bash-completion zsh"
CROSS="g++-mingw-w64-i686 mingw-w64-i686-dev wine wine64 wine32:i386 xvfb xdotool imagemagick \
fonts-wqy-microhei fonts-wine rhash nsis icoutils"

missing() {
    for p in "$@"; do dpkg -s "$p" >/dev/null 2>&1 || printf '%s ' "$p"; done
}

want="$(missing $NATIVE)"
if [ "${1:-}" != "--native-only" ]; then
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        dpkg --add-architecture i386
        need_update=1
    fi
    want="$want$(missing $CHECKERS $CROSS)"
fi

if [ -n "$want" ]; then
    echo "installing: $want"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    # shellcheck disable=SC2086
    apt-get install -y -q --no-install-recommends $want
elif [ -n "${need_update:-}" ]; then
    apt-get update -q
fi

# The Chinese locale: the Windows tests' code page 936 and the console's Chinese texts.
if ! locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$'; then
    sed -i 's/^# *zh_CN.UTF-8 UTF-8/zh_CN.UTF-8 UTF-8/' /etc/locale.gen
    grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_CN.UTF-8 UTF-8' >>/etc/locale.gen
    locale-gen
fi
