#!/bin/sh
# Runs every test: installs what is missing from Debian's packages, builds all presets and runs
# all their tests (native, sanitizers, and the Win32 build under Wine).
set -eu
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

run_preset() {
    echo "=== preset $1"
    cmake --preset "$1" >/dev/null
    cmake --build --preset "$1"
    ctest --preset "$1"
}

for preset in ${TARNEL_PRESETS:-native native-asan native-tsan win32}; do
    run_preset "$preset"
done

if [ -d build/win32/wine ]; then
    WINEPREFIX="$PWD/build/win32/wine" wineserver -k 2>/dev/null || true
fi
echo "=== all tests passed"
