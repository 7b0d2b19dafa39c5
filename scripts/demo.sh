#!/bin/sh
# The main job: builds the console program if needed, makes a small demo set with good, bad and
# missing files (and an entry in a subfolder) in a temporary folder, and checks it.
set -eu
cd "$(dirname "$0")/.."

./scripts/install-deps.sh --native-only
if [ ! -x build/native/bin/tarnel ]; then
    cmake --preset native >/dev/null
    cmake --build --preset native --target tarnel
fi

demo="$(mktemp -d "${TMPDIR:-/tmp}/tarnel-demo.XXXXXX")"
trap 'rm -rf "$demo"' EXIT
# A portable copy of its own (an empty settings file beside it), so the known-good store it
# keeps beside itself stays in the demo folder.
cp build/native/bin/tarnel "$demo/tarnel"
: >"$demo/Dovel.dat"

set_dir="$demo/Some.Release"
mkdir -p "$set_dir/Sample"
head -c 300000 /dev/urandom >"$set_dir/part1.rar"
head -c 200000 /dev/urandom >"$set_dir/part2.rar"
head -c 100000 /dev/urandom >"$set_dir/part3.rar"
head -c 50000 /dev/urandom >"$set_dir/Sample/sample file.avi"

# The CRC-32 of a file is the first word of its gzip trailer.
crc() { gzip -c <"$1" | tail -c 8 | od -An -tx4 -N4 | tr -d ' ' | tr 'a-f' 'A-F'; }

{
    printf '; demo set\r\n'
    for name in part1.rar part2.rar part3.rar; do
        printf '%s %s\r\n' "$name" "$(crc "$set_dir/$name")"
    done
    printf 'Sample\\sample file.avi %s\r\n' "$(crc "$set_dir/Sample/sample file.avi")"
} >"$set_dir/release.sfv"

# Damage one file and lose another.
printf 'X' | dd of="$set_dir/part2.rar" bs=1 seek=1000 conv=notrunc 2>/dev/null
rm "$set_dir/part3.rar"

echo "Checking $set_dir/release.sfv"
status=0
"$demo/tarnel" -TestFile "$set_dir/release.sfv" || status=$?
echo "tarnel exit status: $status (0: complete, 1: bad or missing files)"
[ "$status" -le 1 ]
