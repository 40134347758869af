#!/usr/bin/env python3
"""Checks that the DLL exports exactly its table, undecorated, at fixed
ordinals, and holds a bitmap for each bitmap id (IDB_X) that the resource
ids header given defines, and no other."""
import pathlib
import re
import subprocess
import sys

EXPORTS = {
    "HTTPDownload": 1,
    "UnderlineText": 2,
    "ShowErrorWindow": 3,
    "CopySidToReg": 4,
    "WiseLocalAppData": 5,
    "WiseUserStartMenu": 6,
    "WiseAppData": 7,
    "ExpandPath": 8,
    "DisableClose": 9,
    "WiseGetSysLang": 10,
}

def objdump(path):
    return subprocess.run(["i686-w64-mingw32-objdump", "-p", str(path)], check=True,
                          capture_output=True, text=True).stdout


def exports(dump):
    """name -> ordinal: rows of the name table index the address table,
    whose first entry is the ordinal base."""
    base = int(re.search(r"Ordinal Base (\d+)", dump).group(1))
    table = {}
    rows = dump.split("[Ordinal/Name Pointer] Table", 1)[1].splitlines()[1:]
    for line in rows:
        m = re.match(r"\s+\[\s*(\d+)\]\s+(\S+)$", line)
        if not m:
            break
        table[m.group(2)] = base + int(m.group(1))
    return table


def bitmap_resources(dump):
    """The ids of the resources of type RT_BITMAP (2): in the resource tree
    that objdump prints, the entries under the type's entry, one level down."""
    ids = set()
    in_bitmaps = False
    section = dump.split("The .rsrc Resource Directory section:", 1)[1]
    for line in section.splitlines():
        m = re.match(r"[0-9a-f]+( +)Entry: ID: 0x([0-9a-f]+)", line)
        if not m:
            continue
        depth, number = len(m.group(1)), int(m.group(2), 16)
        if depth == 3:
            in_bitmaps = number == 2
        elif depth == 5 and in_bitmaps:
            ids.add(number)
    return ids


def bitmap_ids(header):
    """name -> number of each IDB_ define."""
    return {m.group(1): int(m.group(2)) for m in
            re.finditer(r"^#define (IDB_\w+) (\d+)", header.read_text(), re.M)}


def main():
    dll = pathlib.Path(sys.argv[1])
    resource_ids = pathlib.Path(sys.argv[2])
    failures = []

    dump = objdump(dll)
    expected = bitmap_ids(resource_ids)
    held = bitmap_resources(dump)
    for name, number in sorted(expected.items()):
        if number not in held:
            failures.append(f"bitmap {name} ({number}) is not in the resources")
    for number in sorted(held - set(expected.values())):
        failures.append(f"bitmap {number} is in the resources but not in {resource_ids.name}")

    table = exports(dump)
    if table != EXPORTS:
        failures.append(f"exports {sorted(table.items(), key=lambda kv: str(kv[1]))} != {EXPORTS}")
    for name in table:
        if "@" in name or name.startswith("_"):
            failures.append(f"decorated export {name}")

    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
