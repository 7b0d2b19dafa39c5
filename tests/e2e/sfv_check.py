#!/usr/bin/env python3
"""Checks an SFV file written by a creation run: it lists exactly the given names, each with the
CRC-32 of that file in the SFV file's folder (eight upper-case hexadecimal digits).

  sfv_check.py SFV_FILE NAME...
"""
import os
import sys
import zlib


def main():
    sfv, names = sys.argv[1], sys.argv[2:]
    folder = os.path.dirname(sfv)
    with open(sfv, "rb") as f:
        text = f.read()
    if not text.endswith(b"\r\n"):
        sys.exit(f"{sfv}: does not end with a line break")
    listed = {}
    for line in text.split(b"\r\n")[:-1]:
        if line.startswith(b";"):
            continue
        name, checksum = line[:-9].decode("ascii"), line[-8:].decode("ascii")
        if line[-9:-8] != b" ":
            sys.exit(f"{sfv}: malformed entry {line!r}")
        listed[name] = checksum
    if sorted(listed) != sorted(names):
        sys.exit(f"{sfv}: lists {sorted(listed)}, expected {sorted(names)}")
    for name, checksum in listed.items():
        with open(os.path.join(folder, name), "rb") as f:
            actual = "%08X" % (zlib.crc32(f.read()) & 0xFFFFFFFF)
        if checksum != actual:
            sys.exit(f"{sfv}: {name} listed with {checksum}, its CRC-32 is {actual}")
    print(f"{sfv}: {len(listed)} entries, checksums right")


if __name__ == "__main__":
    main()
