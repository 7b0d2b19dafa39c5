#!/usr/bin/env python3
"""Fails when a source file includes a header from a layer above its own, or a front end includes
the other front end. The layers, lowest first:

    platform <- core <- verify <- create <- settings <- app <- console, win32

A folder may include its own layer and any layer below it. tests/, bench/, fuzz/ and tools/ are
not layers and are not checked."""
import pathlib
import re
import sys

RANK = {"platform": 0, "core": 1, "verify": 2, "create": 3, "settings": 4, "app": 5, "console": 6, "win32": 6}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/')

def main() -> int:
    root = pathlib.Path(__file__).resolve().parent.parent
    faults = []
    for layer, rank in RANK.items():
        for path in sorted((root / layer).rglob("*")):
            if path.suffix not in (".h", ".cpp", ".c"):
                continue
            for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
                match = INCLUDE.match(line)
                if not match or match.group(1) not in RANK:
                    continue
                target = match.group(1)
                if RANK[target] > rank or (RANK[target] == rank and target != layer):
                    faults.append(f"{path.relative_to(root)}:{number}: {layer}/ includes {target}/")
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print(f"{len(faults)} include(s) run up the layers", file=sys.stderr)
        return 1
    print("includes run one way down the layers")
    return 0

if __name__ == "__main__":
    sys.exit(main())
