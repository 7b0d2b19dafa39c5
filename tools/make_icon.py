#!/usr/bin/env python3
"""Makes a Windows icon file from a pixel grid: the grid's lines of one character a pixel, its
colour lines "c RRGGBB" ("." is transparent), scaled by whole factors to each size asked for.
Each image is stored as a 32-bit bitmap with its transparency mask, as every Windows version
reads it.

Usage: make_icon.py GRID OUTPUT.ico SIZE..."""
import struct
import sys


def read_grid(path):
    colours, rows = {}, []
    for line in open(path, encoding="ascii").read().splitlines():
        if not line or line.startswith("#"):
            continue
        parts = line.split()
        if len(parts) == 2 and len(parts[0]) == 1 and len(parts[1]) == 6:
            colours[parts[0]] = int(parts[1], 16)
        else:
            rows.append(line)
    width = len(rows[0])
    if any(len(row) != width for row in rows) or len(rows) != width:
        sys.exit(f"{path}: the grid is not square")
    for row in rows:
        for cell in row:
            if cell != "." and cell not in colours:
                sys.exit(f"{path}: no colour for {cell!r}")
    return colours, rows


def bitmap(colours, rows, size):
    factor = size // len(rows)
    if factor * len(rows) != size:
        sys.exit(f"{size} is not a multiple of the grid's {len(rows)} pixels")
    pixels = bytearray()
    mask = bytearray()
    mask_stride = (size + 31) // 32 * 4
    for y in reversed(range(size)):  # bottom-up, as bitmaps are stored
        row = rows[y // factor]
        mask_row = bytearray(mask_stride)
        for x in range(size):
            cell = row[x // factor]
            if cell == ".":
                pixels += b"\0\0\0\0"
                mask_row[x // 8] |= 0x80 >> (x % 8)
            else:
                rgb = colours[cell]
                pixels += bytes((rgb & 0xFF, (rgb >> 8) & 0xFF, rgb >> 16, 0xFF))
        mask += mask_row
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    return header + pixels + mask


def main() -> int:
    grid, output, sizes = sys.argv[1], sys.argv[2], [int(s) for s in sys.argv[3:]]
    colours, rows = read_grid(grid)
    images = [bitmap(colours, rows, size) for size in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in zip(sizes, images):
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    with open(output, "wb") as f:
        f.write(out + b"".join(images))
    return 0


if __name__ == "__main__":
    sys.exit(main())
