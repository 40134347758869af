#!/usr/bin/env python3
"""Checks that the DLL exports exactly its table, undecorated, at fixed
ordinals."""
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


def main():
    dll = pathlib.Path(sys.argv[1])
    failures = []

    table = exports(objdump(dll))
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
