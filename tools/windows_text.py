#!/usr/bin/env python3
"""Writes a text file as Windows programs read it: CR LF line ends, and a UTF-8 byte-order mark
when it holds more than ASCII (so Notepad does not take it for the ANSI code page).

Usage: windows_text.py SOURCE TARGET"""
import sys

def main() -> int:
    source, target = sys.argv[1:3]
    with open(source, "rb") as f:
        data = f.read()
    text = data.decode("utf-8")
    lines = text.replace("\r\n", "\n").split("\n")
    out = "\r\n".join(lines).encode("utf-8")
    if any(b >= 0x80 for b in out):
        out = b"\xef\xbb\xbf" + out
    with open(target, "wb") as f:
        f.write(out)
    return 0

if __name__ == "__main__":
    sys.exit(main())
