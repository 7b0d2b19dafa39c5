#!/usr/bin/env python3
"""Makes the end-to-end tests' demo sets below a folder.

demo/   影片.part1.rar good, 影片.part2.rar bad (its listed checksum is off by one bit),
        影片.part3.rar missing, 说明.txt good; demo.sfv lists them with GBK names, as an SFV file
        made on a Chinese system does.
clean/  two good files; clean.sfv.
tree/   top.sfv and sub/deeper.sfv, one good file each (a folder scan goes breadth-first).
unicode/ 文件一.bin good, 文件二.bin bad, listed in utf16.sfv (UTF-16 LE) and utf8.sfv (UTF-8),
        each with its byte-order mark.
deep/   a set (deep.sfv, one good and one bad file) in a folder whose path is longer than 260
        characters.
slow/   2 x 2000 small files listed by slow1.sfv and slow2.sfv: runs to pause, skip, stop
        and halt by keys (held in their pickers and paused first, as they check fast).
"""
import os
import random
import sys
import zlib


def write_set(folder, sfv_name, entries):
    """entries: (name, contents or None for a missing file, checksum offset)."""
    os.makedirs(folder, exist_ok=True)
    lines = [b"; made for the end-to-end tests"]
    for name, data, offset in entries:
        if data is not None:
            with open(os.path.join(folder, name), "wb") as out:
                out.write(data)
        checksum = (zlib.crc32(data if data is not None else name.encode()) ^ offset) & 0xFFFFFFFF
        lines.append(name.encode("gbk") + b" " + b"%08X" % checksum)
    with open(os.path.join(folder, sfv_name), "wb") as out:
        out.write(b"\r\n".join(lines) + b"\r\n")


def main():
    root = sys.argv[1]
    rng = random.Random(20240607)
    data = lambda size: bytes(rng.getrandbits(8) for _ in range(size))
    write_set(os.path.join(root, "demo"), "demo.sfv", [
        ("影片.part1.rar", data(300000), 0),
        ("影片.part2.rar", data(40000), 1),
        ("影片.part3.rar", None, 0),
        ("说明.txt", "好、坏与缺少的文件。\r\n".encode("gbk"), 0),
    ])
    write_set(os.path.join(root, "clean"), "clean.sfv", [("a.bin", data(5000), 0), ("b.bin", data(7000), 0)])
    write_set(os.path.join(root, "tree"), "top.sfv", [("top.bin", data(3000), 0)])
    write_set(os.path.join(root, "tree", "sub"), "deeper.sfv", [("deeper.bin", data(3000), 0)])
    # Unicode SFV files: the same good and bad files listed in UTF-16 LE and UTF-8, each with its mark.
    uni = os.path.join(root, "unicode")
    os.makedirs(uni, exist_ok=True)
    uni_entries = [("文件一.bin", data(3000), 0), ("文件二.bin", data(2000), 1)]
    lines = ["; made for the end-to-end tests"]
    for name, contents, offset in uni_entries:
        with open(os.path.join(uni, name), "wb") as out:
            out.write(contents)
        lines.append("%s %08X" % (name, (zlib.crc32(contents) ^ offset) & 0xFFFFFFFF))
    text = "\r\n".join(lines) + "\r\n"
    with open(os.path.join(uni, "utf16.sfv"), "wb") as out:
        out.write(b"\xff\xfe" + text.encode("utf-16-le"))
    with open(os.path.join(uni, "utf8.sfv"), "wb") as out:
        out.write(b"\xef\xbb\xbf" + text.encode("utf-8"))
    # A set whose folder path is longer than 260 characters.
    deep = os.path.join(root, "deep", *[c * 48 for c in "abcdef"])
    write_set(deep, "deep.sfv", [("good.bin", data(4000), 0), ("bad.bin", data(1000), 1)])
    blob = data(2048)
    for part in (1, 2):
        entries = [("p%d_%05d.bin" % (part, i), blob[i % 64:] + b"%d" % i, 0) for i in range(2000)]
        write_set(os.path.join(root, "slow"), "slow%d.sfv" % part, entries)


if __name__ == "__main__":
    main()
