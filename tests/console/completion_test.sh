#!/bin/bash
# Drives the bash completion of tarnel as bash-completion runs it: for each command line of the
# table, the completion function's words, in a folder holding SFV files in both cases, another
# file and a subfolder, and MD5 and SHA lists named as such. Usage: completion_test.sh COMPLETION_FILE
set -u
completion="$1"
if [ ! -r /usr/share/bash-completion/bash_completion ]; then
    echo "bash-completion is not installed (scripts/install-deps.sh installs it)" >&2
    exit 1
fi
# shellcheck disable=SC1091
. /usr/share/bash-completion/bash_completion
# shellcheck disable=SC1090
. "$completion"

work="$(mktemp -d "${TMPDIR:-/tmp}/tarnel-completion.XXXXXX")"
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir "sub dir" other
: >a.sfv
: >B.SFV
: >notes.txt
: >x.sha256
: >y.MD5SUMS
: >SHA256SUMS
: >SHA256SUMS.txt
: >z.md5sum
: >other/inner.sfv
: >other/inner.txt

# The words the completion offers for LINE (completed at its end), sorted, one line.
complete_line() {
    local line="$1"
    COMP_LINE="$line"
    COMP_POINT=${#line}
    read -r -a COMP_WORDS <<<"$line"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _tarnel tarnel "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd ' ' -
}

failures=0
while IFS='|' read -r line expected; do
    [ -n "$line" ] || continue
    got="$(complete_line "$line")"
    if [ "$got" = "$expected" ]; then
        echo "ok: '$line' -> $got"
    else
        echo "FAILED: '$line' gave '$got', expected '$expected'" >&2
        failures=$((failures + 1))
    fi
done <<'TABLE'
tarnel --ch|--check
tarnel --c|--check --color --color= --create
tarnel --color=a|always auto
tarnel --color=s|settings
tarnel --type sha2|sha224 sha256
tarnel -TestF|-TestFile -TestFileS -TestFolder -TestFolderS
tarnel -c |B.SFV SHA256SUMS SHA256SUMS.txt a.sfv other sub dir x.sha256 y.MD5SUMS z.md5sum
tarnel --check a.sfv |B.SFV SHA256SUMS SHA256SUMS.txt a.sfv other sub dir x.sha256 y.MD5SUMS z.md5sum
tarnel -qc S|SHA256SUMS SHA256SUMS.txt
tarnel -TestFileS other/|other/inner.sfv
tarnel x.sha256 --pick -c |B.SFV SHA256SUMS SHA256SUMS.txt a.sfv other sub dir x.sha256 y.MD5SUMS z.md5sum
tarnel -r |other sub dir
tarnel --create o|other
tarnel -CreateSFVFileS --tsv s|sub dir
tarnel -rq a|
tarnel --settings |B.SFV SHA256SUMS SHA256SUMS.txt a.sfv notes.txt other sub dir x.sha256 y.MD5SUMS z.md5sum
tarnel -c --settings n|notes.txt
tarnel -o |
tarnel --version n|notes.txt
tarnel -c -- -|
tarnel --tsv --s|--set --settings --status --strict
TABLE
[ "$failures" -eq 0 ]
