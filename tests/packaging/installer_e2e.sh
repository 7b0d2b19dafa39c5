#!/bin/sh
# The installer and the uninstaller under Wine, run silently (/S) in a new 32-bit prefix, by a user
# without root's powers (so that a folder without write permission is one the program cannot
# write): what the installer leaves (the files in Program Files, the Start-menu entry, the entry in
# Apps & Features), where the installed program keeps its settings and records (beside itself while
# its folder can be written; in %APPDATA%\Tarnel when it cannot), the Explorer verbs it registers,
# and what the uninstaller takes away (the program, its verbs, its entry, giving the .sfv files back
# to the program they had) and leaves (the user's settings and records, unless /REMOVESETTINGS);
# installed with /NOVERBS, the program registers no verbs.
# Usage: installer_e2e.sh SETUP_EXE DRIVER_EXE VERSION SHIPPED_TARNEL_EXE
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=../e2e/wine_session.sh
. "$here/../e2e/wine_session.sh"
e2e_require_tools wine wineserver Xvfb setpriv
setup="$1"
driver="$2"

# As root, the test runs as nobody on copies of what it needs (the checkout may lie in a folder
# only root can read, such as /root).
if [ "$(id -u)" = 0 ]; then
    work="$(mktemp -d "${TMPDIR:-/tmp}/tarnel-installer.XXXXXX")"
    mkdir -p "$work/scripts/packaging" "$work/scripts/e2e" "$work/bin"
    cp "$here/installer_e2e.sh" "$work/scripts/packaging/"
    cp "$here/../e2e/wine_session.sh" "$work/scripts/e2e/"
    cp "$setup" "$work/bin/setup.exe"
    cp "$driver" "$work/bin/driver.exe"
    cp "$4" "$work/bin/Tarnel.exe"
    chown -R nobody:nogroup "$work"
    status=0
    setpriv --reuid=nobody --regid=nogroup --clear-groups \
        env HOME="$work" TARNEL_INSTALLER_WORK="$work" sh "$work/scripts/packaging/installer_e2e.sh" \
        "$work/bin/setup.exe" "$work/bin/driver.exe" "$3" "$work/bin/Tarnel.exe" || status=$?
    rm -rf "$work"
    exit "$status"
fi
if [ -n "${TARNEL_INSTALLER_WORK:-}" ]; then
    work="$TARNEL_INSTALLER_WORK"
    own_work=""
else
    work="$(mktemp -d "${TMPDIR:-/tmp}/tarnel-installer.XXXXXX")"
    own_work=1
fi

export WINEARCH=win32
e2e_wine_env "$work/prefix"
e2e_start_display "$work"
cleanup() {
    e2e_stop_program_and_display
    [ -z "$own_work" ] || rm -rf "$work"
}
trap cleanup EXIT
wineboot -i </dev/null >/dev/null 2>&1 || true
wineserver -w
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1
wineserver -p </dev/null >/dev/null 2>&1 || true

c="$WINEPREFIX/drive_c"
program="$c/Program Files/Tarnel"
user_data="$c/users/$(id -un)/AppData/Roaming/Tarnel"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tarnel'
classes='HKCU\Software\Classes'

# reg_value KEY [VALUE]: the value (the default value without VALUE), or "(none)".
reg_value() {
    if [ $# -eq 2 ]; then set -- "$1" /v "$2"; else set -- "$1" /ve; fi
    wine reg query "$@" </dev/null 2>/dev/null | tr -d '\r' | LC_ALL=C sed -n 's/^ *[^ ].*REG_[A-Z_]* *//p' | head -n 1 |
        grep . || echo "(none)"
}
# run_program: starts the installed Tarnel.exe, checks SFV_FILE through a forwarded request (the
# second start's message) and closes it as a user does, so that it saves its settings.
run_program() {
    wine "C:\\Program Files\\Tarnel\\Tarnel.exe" </dev/null >/dev/null 2>&1 &
    tarnel_pid=$!
    wine "$driver" find 20000 </dev/null
    wine "$driver" copydata 64 "$(winpath "$work/set/list.sfv")" </dev/null
    wine "$driver" wait-rows status 1 20000 </dev/null
    wine "$driver" syscommand main 61536 </dev/null  # SC_CLOSE
    wine "$driver" gone 20000 </dev/null
    wait "$tarnel_pid" || true
    tarnel_pid=""
}
# wait_gone PATH: until PATH no longer exists (the uninstaller runs on from a copy of itself).
wait_gone() {
    for _ in $(seq 1 200); do
        [ -e "$1" ] || return 0
        sleep 0.2
    done
    return 1
}

# A set with one good file and one missing: its record of the good file is kept.
mkdir -p "$work/set"
printf 'tarnel' >"$work/set/good.bin"
printf 'good.bin 5AD28C25\r\nmissing.bin 00000000\r\n' >"$work/set/list.sfv"

wine "$setup" /S </dev/null >/dev/null 2>&1
for name in Tarnel.exe README.txt LICENSE.txt Uninstall.exe; do
    if [ -f "$program/$name" ]; then pass "installed: $name"; else fail "not installed: $name"; fi
done
if cmp -s "$program/Tarnel.exe" "$4"; then
    pass "the installed Tarnel.exe is the shipped one"
else
    fail "the installed Tarnel.exe is not the shipped one"
fi
lnk="$c/ProgramData/Microsoft/Windows/Start Menu/Programs/Tarnel.lnk"
if [ -f "$lnk" ]; then pass "Start-menu entry"; else fail "no Start-menu entry at $lnk"; fi
expect_eq "Apps & Features: name" "Tarnel $3" "$(reg_value "$uninstall_key" DisplayName)"
expect_eq "Apps & Features: version" "$3" "$(reg_value "$uninstall_key" DisplayVersion)"
expect_eq "Apps & Features: uninstaller" '"C:\Program Files\Tarnel\Uninstall.exe"' \
    "$(reg_value "$uninstall_key" UninstallString)"

# Portable while its folder can be written: the settings file appears beside the program.
run_program
if [ -f "$program/Dovel.dat" ]; then pass "writable folder: settings beside the program"; else
    fail "writable folder: no Dovel.dat beside the program"; fi
if [ -d "$program/Progress" ]; then pass "writable folder: records beside the program"; else
    fail "writable folder: no Progress beside the program"; fi
if [ -e "$user_data" ]; then fail "writable folder: %APPDATA%\\Tarnel was made"; else
    pass "writable folder: nothing in %APPDATA%"; fi
rm -rf "$program/Dovel.dat" "$program/Progress"

# A folder the user cannot write: the settings and records go to %APPDATA%\Tarnel. The settings
# there switch the .sfv verb on, and .sfv files belong to another program first.
chmod a-w "$program"
mkdir -p "$user_data"
printf '[System]\r\nRClickOnFileCheck=1\r\n' >"$user_data/Dovel.dat"
wine reg add "$classes\\.sfv" /ve /d OtherTool.sfv /f </dev/null >/dev/null 2>&1
run_program
if [ -e "$program/Dovel.dat" ] || [ -e "$program/Progress" ]; then
    fail "read-only folder: something was written beside the program"
else
    pass "read-only folder: nothing written beside the program"
fi
if grep -q '^ColorOK=' "$user_data/Dovel.dat"; then pass "read-only folder: settings saved in %APPDATA%\\Tarnel"; else
    fail "read-only folder: the settings in %APPDATA%\\Tarnel were not saved"; fi
records="$(ls "$user_data/Progress" 2>/dev/null | wc -l)"
expect_eq "read-only folder: one record in %APPDATA%\\Tarnel\\Progress" 1 "$records"
expect_eq "folder verb registered for the installed program" \
    '"C:\Program Files\Tarnel\Tarnel.exe" -TestFolder "%1"' \
    "$(reg_value "$classes\\Directory\\Shell\\SFVTest\\Command")"
expect_eq ".sfv files are the program's" SFV.File "$(reg_value "$classes\\.sfv")"
expect_eq "the earlier owner of .sfv is kept" OtherTool.sfv "$(reg_value "$classes\\.sfv" SfvBac)"

# The uninstaller takes the program, its entries and its verbs, and leaves the user's settings.
chmod u+w "$program"
wine "$program/Uninstall.exe" /S </dev/null >/dev/null 2>&1
if wait_gone "$program"; then pass "uninstalled: the program's folder is gone"; else
    fail "uninstalled: left $(ls "$program" | tr '\n' ' ')"; fi
if [ -e "$lnk" ]; then fail "uninstalled: the Start-menu entry is left"; else pass "uninstalled: no Start-menu entry"; fi
expect_eq "uninstalled: no entry in Apps & Features" "(none)" "$(reg_value "$uninstall_key" DisplayName)"
expect_eq "uninstalled: no folder verb" "(none)" "$(reg_value "$classes\\Directory\\Shell\\SFVTest\\Command")"
expect_eq "uninstalled: .sfv files are the other program's again" OtherTool.sfv "$(reg_value "$classes\\.sfv")"
expect_eq "uninstalled: no backup value left" "(none)" "$(reg_value "$classes\\.sfv" SfvBac)"
expect_eq "uninstalled: no SFV.File class" "(none)" "$(reg_value "$classes\\SFV.File\\DefaultIcon")"
if [ -f "$user_data/Dovel.dat" ] && [ "$(ls "$user_data/Progress" | wc -l)" = 1 ]; then
    pass "uninstalled: the user's settings and records stay"
else
    fail "uninstalled: the user's settings or records are gone"
fi

# Asked to (/REMOVESETTINGS), the uninstaller also removes the user's settings and records.
wine "$setup" /S </dev/null >/dev/null 2>&1
if [ -f "$program/Uninstall.exe" ]; then pass "installed again"; else fail "not installed again"; fi
wine "$program/Uninstall.exe" /S /REMOVESETTINGS </dev/null >/dev/null 2>&1
if wait_gone "$program" && wait_gone "$user_data"; then
    pass "uninstalled with /REMOVESETTINGS: the program and the user's settings and records are gone"
else
    fail "uninstalled with /REMOVESETTINGS: left $(ls "$program" "$user_data" 2>&1 | tr '\n' ' ')"
fi

# Without the verbs (/NOVERBS), the settings of the user who installs start with them off, and the
# program registers none.
wine "$setup" /S /NOVERBS </dev/null >/dev/null 2>&1
if tr -d '\0' <"$user_data/Dovel.dat" 2>/dev/null | grep -q '^RClickOnFolders=0'; then
    pass "/NOVERBS: the folder verbs are off in the user's settings"
else
    fail "/NOVERBS: no RClickOnFolders=0 in %APPDATA%\\Tarnel\\Dovel.dat"
fi
chmod a-w "$program"
run_program
chmod u+w "$program"
expect_eq "/NOVERBS: no folder verb registered" "(none)" "$(reg_value "$classes\\Directory\\Shell\\SFVTest\\Command")"
wine "$program/Uninstall.exe" /S /REMOVESETTINGS </dev/null >/dev/null 2>&1
wait_gone "$program" || fail "/NOVERBS: the program was not uninstalled"

[ "$failures" -eq 0 ]
