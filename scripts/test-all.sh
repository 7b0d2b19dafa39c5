#!/bin/sh
# Runs every test: installs what is missing from Debian's packages, builds all presets and runs
# all their tests (native, sanitizers, and the Win32 build under Wine), and runs the fuzz targets
# for a bounded time after the native presets.
set -eu
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

# Includes run one way down the layers (platform, core, verify, create, settings, app, front ends).
python3 scripts/check-layers.py

run_preset() {
    echo "=== preset $1"
    cmake --preset "$1" >/dev/null
    cmake --build --preset "$1"
    ctest --preset "$1"
}

# The fuzz targets run once, after the native presets (TARNEL_FUZZ=0 leaves them out).
fuzzed=""
run_fuzz() {
    if [ -z "$fuzzed" ] && [ "${TARNEL_FUZZ:-1}" != 0 ]; then
        ./scripts/run-fuzz.sh
    fi
    fuzzed=1
}

for preset in ${TARNEL_PRESETS:-native native-asan native-tsan win32}; do
    case "$preset" in
        native*) ;;
        *) run_fuzz ;;
    esac
    run_preset "$preset"
done
run_fuzz

if [ -d build/win32/wine ]; then
    WINEPREFIX="$PWD/build/win32/wine" wineserver -k 2>/dev/null || true
fi
echo "=== all tests passed"
