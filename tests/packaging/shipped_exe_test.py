#!/usr/bin/env python3
"""The shipped Tarnel.exe as Windows shows it, read back with icoutils: its version resource
(names and numbers from the version of project()), its icon (every size, pixel for pixel the
project's grid, as icotool decodes it), its manifest (common controls 6, asInvoker), and no
symbols or debug sections left.

Usage: shipped_exe_test.py TARNEL_EXE ICON_GRID VERSION"""
import os
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zlib

failures = []


def check(condition, what):
    print(("ok: " if condition else "FAILED: ") + what)
    if not condition:
        failures.append(what)


def resource(exe, kind, name="1"):
    return subprocess.run(["wrestool", "-x", "--raw", f"--type={kind}", f"--name={name}", exe],
                          check=True, capture_output=True).stdout


# VS_VERSIONINFO: nested blocks of (length, value length, type, UTF-16 key, padding, value,
# children), each aligned to four bytes.
def version_blocks(data, at=0, end=None):
    end = len(data) if end is None else end
    while at + 6 <= end:
        length, value_length, kind = struct.unpack_from("<HHH", data, at)
        if length == 0:
            break
        key_end = at + 6
        while data[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = data[at + 6:key_end].decode("utf-16-le")
        value_at = (key_end + 2 + 3) & ~3
        value_size = value_length * 2 if kind == 1 else value_length
        value = data[value_at:value_at + value_size]
        children_at = (value_at + value_size + 3) & ~3
        yield key, kind, value, data, children_at, at + length
        at = (at + length + 3) & ~3


def version_strings(data):
    strings, fixed = {}, None
    for key, _, value, _, children, block_end in version_blocks(data):
        fixed = value
        for sub_key, _, _, _, sub_children, sub_end in version_blocks(data, children, block_end):
            if sub_key != "StringFileInfo":
                continue
            for _, _, _, _, table_children, table_end in version_blocks(data, sub_children, sub_end):
                for name, _, text, _, _, _ in version_blocks(data, table_children, table_end):
                    strings[name] = text.decode("utf-16-le").rstrip("\0")
    return strings, fixed


def check_version(exe, version):
    strings, fixed = version_strings(resource(exe, 16))
    numbers = [int(n) for n in version.split(".")] + [0]
    signature, _, ms, ls, product_ms, product_ls = struct.unpack_from("<IIIIII", fixed)
    check(signature == 0xFEEF04BD, "the version resource has its fixed part")
    for label, (high, low) in (("file", (ms, ls)), ("product", (product_ms, product_ls))):
        got = [high >> 16, high & 0xFFFF, low >> 16, low & 0xFFFF]
        check(got == numbers, f"the fixed {label} version {got} is {numbers}")
    for name, expected in (("ProductName", "Tarnel"), ("FileVersion", version),
                           ("ProductVersion", version), ("OriginalFilename", "Tarnel.exe")):
        check(strings.get(name) == expected, f"{name} {strings.get(name)!r} is {expected!r}")
    check("SFV" in strings.get("FileDescription", ""), "FileDescription names what it is")
    check("MIT" in strings.get("LegalCopyright", ""), "LegalCopyright names the licence")


def read_grid(path):
    colours, rows = {}, []
    for line in open(path, encoding="ascii").read().splitlines():
        parts = line.split()
        if line.startswith("#") or not line:
            continue
        if len(parts) == 2 and len(parts[1]) == 6:
            colours[parts[0]] = tuple(bytes.fromhex(parts[1])) + (255,)
        else:
            rows.append(line)
    return [[colours.get(cell) for cell in row] for row in rows]


def png_pixels(path):
    """The RGBA pixels of an 8-bit RGBA PNG, rows of tuples."""
    data = open(path, "rb").read()
    at, chunks, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack_from(">I4s", data, at)
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks += body
        at += 12 + length
    width, height, depth, colour_type = header[:4]
    if (depth, colour_type) != (8, 6):
        raise ValueError(f"{path}: not 8-bit RGBA")
    raw, stride, rows, previous = zlib.decompress(chunks), width * 4, [], bytearray(width * 4)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - 4] if x >= 4 else 0
            up, corner = previous[x], previous[x - 4] if x >= 4 else 0
            if kind == 1:
                line[x] = (line[x] + left) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + up) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                best = min((abs(p - left), 0, left), (abs(p - up), 1, up), (abs(p - corner), 2, corner))[2]
                line[x] = (line[x] + best) & 0xFF
        rows.append([tuple(line[x:x + 4]) for x in range(0, stride, 4)])
        previous = line
    return rows


def check_icon(exe, grid_path, folder):
    ico = os.path.join(folder, "tarnel.ico")
    with open(ico, "wb") as f:
        f.write(subprocess.run(["wrestool", "-x", "--type=group_icon", "--name=1", exe],
                               check=True, capture_output=True).stdout)
    listing = subprocess.run(["icotool", "-l", ico], check=True, capture_output=True, text=True).stdout
    sizes = sorted(int(line.split("--width=")[1].split()[0]) for line in listing.splitlines())
    check(sizes == [16, 32, 48], f"the first icon has the sizes 16, 32 and 48 ({sizes})")
    check(all("--bit-depth=32" in line for line in listing.splitlines()), "every size has 32-bit colour")
    grid = read_grid(grid_path)
    for size in sizes:
        png = os.path.join(folder, f"{size}.png")
        subprocess.run(["icotool", "-x", f"--width={size}", "-o", png, ico], check=True)
        pixels, factor = png_pixels(png), size // len(grid)
        wrong = [(x, y) for y in range(size) for x in range(size)
                 if (grid[y // factor][x // factor] or (0, 0, 0, 0))[3] != pixels[y][x][3]
                 or (grid[y // factor][x // factor] and grid[y // factor][x // factor] != pixels[y][x])]
        check(not wrong, f"the {size}-pixel icon is the grid scaled by {factor} (wrong pixels: {wrong[:4]})")


def check_manifest(exe):
    root = ET.fromstring(resource(exe, 24))
    v1, v3 = "{urn:schemas-microsoft-com:asm.v1}", "{urn:schemas-microsoft-com:asm.v3}"
    controls = [identity.get("version") for identity in root.iter(v1 + "assemblyIdentity")
                if identity.get("name") == "Microsoft.Windows.Common-Controls"]
    check(controls == ["6.0.0.0"], f"the manifest asks for common controls 6 ({controls})")
    levels = [level.get("level") for level in root.iter(v3 + "requestedExecutionLevel")]
    check(levels == ["asInvoker"], f"the manifest asks for asInvoker ({levels})")


def check_stripped(exe):
    data = open(exe, "rb").read()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    sections, symbols_at, symbol_count, optional_size = struct.unpack_from("<xxHxxxxIIH", data, pe + 4)
    check(symbol_count == 0, f"the exe holds no symbols ({symbol_count})")
    # A long section name (".debug_info") is "/N": offset N into the string table, which
    # follows the symbols.
    strings_at = symbols_at + 18 * symbol_count
    table, names = pe + 24 + optional_size, []
    for i in range(sections):
        name = data[table + 40 * i:table + 40 * i + 8].rstrip(b"\0").decode("latin-1")
        if name.startswith("/") and symbols_at:
            at = strings_at + int(name[1:])
            name = data[at:data.index(b"\0", at)].decode("latin-1")
        names.append(name)
    check(not [n for n in names if n.startswith(".debug")], f"no debug sections ({names})")


def main() -> int:
    exe, grid, version = sys.argv[1:4]
    check_version(exe, version)
    with tempfile.TemporaryDirectory() as folder:
        check_icon(exe, grid, folder)
    check_manifest(exe)
    check_stripped(exe)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
