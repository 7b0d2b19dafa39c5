#!/usr/bin/env python3
"""Makes the sets of the end-to-end test of names in every script below a folder.

names/     한글.bin good, ไทย.bin bad (its listed checksum is off by one bit), 없음.bin missing,
           中文.bin good: listed in utf8.sfv (UTF-8 with its mark) and utf16.sfv (UTF-16 LE with
           its mark); gbk.sfv lists only 中文.bin and 说明.bin in GBK without a mark, as an SFV file
           made on a Chinese system does. 说明.bin's bytes are not what gbk.sfv lists: a record an
           older build wrote (GBK, with the file's time and size) vouches for it, so it shows good
           only when that record is read.
한국/       set.sfv (UTF-8 with its mark) for 가.bin, in a folder whose name code page 936 cannot
           write: a second start hands its path to the running window (as UTF-8 after its mark).
中文集/     set.sfv (GBK) for 甲.bin, in a folder named in GBK: that path goes in GBK, as ever.
create/    files named in Hangul, Thai and Chinese for a creation run, and create-gbk/ with GBK
           names only.

Prints the line of the older build's record: RECORD <hexadecimal bytes of its key line>.
"""
import os
import sys
import zlib


def crc(data):
    return zlib.crc32(data) & 0xFFFFFFFF


def write(path, data):
    with open(path, "wb") as out:
        out.write(data)


def file_time(path):
    """The file's last-write time in Windows FILETIME units, as Wine reports it."""
    return os.stat(path).st_mtime_ns // 100 + 116444736000000000


def main():
    root = sys.argv[1]
    names = os.path.join(root, "names")
    os.makedirs(names, exist_ok=True)
    files = {"한글.bin": b"hangul " * 300, "ไทย.bin": b"thai " * 200, "中文.bin": b"chinese " * 100}
    for name, data in files.items():
        write(os.path.join(names, name), data)
    lines = ["; made for the end-to-end tests",
             "한글.bin %08X" % crc(files["한글.bin"]),
             "ไทย.bin %08X" % (crc(files["ไทย.bin"]) ^ 1),
             "없음.bin 1A2B3C4D",
             "中文.bin %08X" % crc(files["中文.bin"])]
    text = "\r\n".join(lines) + "\r\n"
    write(os.path.join(names, "utf8.sfv"), b"\xef\xbb\xbf" + text.encode("utf-8"))
    write(os.path.join(names, "utf16.sfv"), b"\xff\xfe" + text.encode("utf-16-le"))

    vouched = b"not what the list says"
    write(os.path.join(names, "说明.bin"), vouched)
    listed = 0x0BADF00D
    gbk = "; made on a Chinese system\r\n中文.bin %08X\r\n说明.bin %08X\r\n" % (crc(files["中文.bin"]), listed)
    write(os.path.join(names, "gbk.sfv"), gbk.encode("gbk"))
    key = "<$%016X$%016X$%08X$>说明.bin" % (file_time(os.path.join(names, "说明.bin")), len(vouched), listed)
    print("RECORD " + key.encode("gbk").hex())

    korea = os.path.join(root, "한국")
    os.makedirs(korea, exist_ok=True)
    write(os.path.join(korea, "가.bin"), b"ga")
    write(os.path.join(korea, "set.sfv"), b"\xef\xbb\xbf" + ("가.bin %08X\r\n" % crc(b"ga")).encode("utf-8"))

    chinese = os.path.join(root, "中文集")
    os.makedirs(chinese, exist_ok=True)
    write(os.path.join(chinese, "甲.bin"), b"jia")
    write(os.path.join(chinese, "set.sfv"), ("甲.bin %08X\r\n" % crc(b"jia")).encode("gbk"))

    create = os.path.join(root, "create")
    os.makedirs(create, exist_ok=True)
    for name in ["한글 노래.rar", "ภาษาไทย.r00", "中文.r01", "plain.r02"]:
        write(os.path.join(create, name), name.encode("utf-8") * 50)
    create_gbk = os.path.join(root, "create-gbk")
    os.makedirs(create_gbk, exist_ok=True)
    for name in ["影片.rar", "影片.r00"]:
        write(os.path.join(create_gbk, name), name.encode("utf-8") * 40)


if __name__ == "__main__":
    main()
