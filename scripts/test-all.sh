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

# The packages. The Debian package of the console program (built from the native tree) passes
# lintian with no error or warning and its manual page mandoc's lint; it installs with dpkg -i,
# its tarnel --version runs in installed use, bash-completion finds its completion, and it is
# removed again.
check_deb() {
    echo "=== Debian package"
    rm -rf build/native/packages
    (cd build/native && cpack -G DEB >/dev/null)
    deb="$(ls build/native/packages/tarnel_*.deb)"
    lintian --fail-on error,warning -EviIL +pedantic "$deb"
    dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/man/man1/tarnel.1.gz | gzip -dc >build/native/packages/tarnel.1
    lint="$(mandoc -T lint build/native/packages/tarnel.1 2>&1)" || true
    if [ -n "$lint" ]; then
        echo "$lint"
        return 1
    fi
    # Another dpkg run on this machine holds its lock for a while at most.
    tries=0
    until dpkg -i "$deb"; do
        tries=$((tries + 1))
        [ "$tries" -lt 20 ] || return 1
        sleep 3
    done
    home="$(mktemp -d)"
    status=0
    out="$(env -u XDG_CONFIG_HOME -u XDG_STATE_HOME HOME="$home" /usr/bin/tarnel --version)" || status=$?
    man -w tarnel >/dev/null 2>&1 || [ -f /usr/share/man/man1/tarnel.1.gz ] || status=1
    bash -c '. /usr/share/bash-completion/bash_completion && __load_completion tarnel &&
             complete -p tarnel' || status=1
    rmdir "$home"
    dpkg -r tarnel >/dev/null
    echo "$out"
    [ "$status" -eq 0 ] && echo "$out" | head -n 2 | tail -n 1 | grep -qx "installed use"
}

# The ZIP of the Windows program holds Tarnel.exe, stripped, and README.txt and LICENSE.txt in
# CR LF lines. The installer was built with the win32 preset (its test, installer_e2e, ran there).
check_zip() {
    echo "=== Windows ZIP and installer"
    ls build/win32/packages/tarnel-*-setup.exe
    rm -rf build/win32/packages/_CPack_Packages build/win32/packages/tarnel-*-win32.zip
    (cd build/win32 && cpack -G ZIP >/dev/null)
    python3 - build/win32/packages/tarnel-*-win32.zip <<'PY'
import sys, zipfile
archive = zipfile.ZipFile(sys.argv[1])
names = sorted(archive.namelist())
if names != ["LICENSE.txt", "README.txt", "Tarnel.exe"]:
    sys.exit("%s holds %s" % (sys.argv[1], names))
for name in ("LICENSE.txt", "README.txt"):
    text = archive.read(name)
    if text.count(b"\n") == 0 or text.count(b"\n") != text.count(b"\r\n"):
        sys.exit("%s: %s has lines not ending in CR LF" % (sys.argv[1], name))
exe = archive.read("Tarnel.exe")
if b".debug_" in exe or b"/usr/share/mingw-w64" in exe:
    sys.exit("%s: Tarnel.exe still has debug sections" % sys.argv[1])
print(sys.argv[1], names)
PY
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
    case "$preset" in
        native) check_deb ;;
        win32) check_zip ;;
    esac
done
run_fuzz

if [ -d build/win32/wine ]; then
    WINEPREFIX="$PWD/build/win32/wine" wineserver -k 2>/dev/null || true
fi
echo "=== all tests passed"
