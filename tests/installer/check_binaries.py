#!/usr/bin/env python3
"""Checks the built binaries: the DLL exports exactly its table, undecorated,
at fixed ordinals, and nothing imports a call that came after Windows XP."""
import pathlib
import re
import subprocess
import sys

EXPORTS = {
    "UnderlineText": 2,
    "CopySidToReg": 4,
    "WiseLocalAppData": 5,
    "WiseUserStartMenu": 6,
    "WiseAppData": 7,
    "ExpandPath": 8,
    "DisableClose": 9,
    "WiseGetSysLang": 10,
}

# Calls the XP loader cannot resolve.
POST_XP = re.compile(
    r"^(GetTickCount64|InitializeSRWLock|(Try)?Acquire(SRWLock\w*)|ReleaseSRWLock\w*"
    r"|InitializeConditionVariable|SleepConditionVariable\w*|Wake(All)?ConditionVariable"
    r"|InitOnce\w*|InitializeCriticalSectionEx|inet_pton|inet_ntop|InetPton\w|InetNtop\w"
    r"|if_nametoindex|if_indextoname|GetSystemTimePreciseAsFileTime|CancelIoEx"
    r"|CompareStringEx|GetLocaleInfoEx|LCMapStringEx|CreateEventEx\w|CreateMutexEx\w"
    r"|CreateSemaphoreEx\w|WSAPoll|GetQueuedCompletionStatusEx|SetFileInformationByHandle"
    r"|GetFileInformationByHandleEx|CreateSymbolicLink\w|GetFinalPathNameByHandle\w"
    r"|GetCurrentProcessorNumber|GetErrorMode)$")
POST_XP_DLLS = {"bcrypt.dll", "api-ms-win-core-synch-l1-2-0.dll"}


def objdump(path):
    return subprocess.run(["i686-w64-mingw32-objdump", "-p", str(path)], check=True,
                          capture_output=True, text=True).stdout


def imports(dump):
    """(dll, function) pairs of the import tables."""
    dll = None
    for line in dump.splitlines():
        m = re.match(r"\s*DLL Name: (\S+)", line)
        if m:
            dll = m.group(1).lower()
            continue
        m = re.match(r"\s+[0-9a-f]+\s+([0-9a-f]+\s+)?(\w+)$", line)
        if dll and m:
            yield dll, m.group(2)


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
    bin_dir = pathlib.Path(sys.argv[2])
    failures = []

    table = exports(objdump(dll))
    if table != EXPORTS:
        failures.append(f"exports {sorted(table.items(), key=lambda kv: str(kv[1]))} != {EXPORTS}")
    for name in table:
        if "@" in name or name.startswith("_"):
            failures.append(f"decorated export {name}")

    binaries = [dll] + sorted(bin_dir.glob("*.exe"))
    for binary in binaries:
        found = list(imports(objdump(binary)))
        if not any(function == "GetProcAddress" for _, function in found):
            failures.append(f"{binary.name}: import table not understood")
        for lib, function in found:
            if lib in POST_XP_DLLS or POST_XP.match(function) or (
                    lib == "msvcrt.dll" and function.endswith("_s")):
                failures.append(f"{binary.name} imports {lib}!{function}")

    for failure in failures:
        print(failure)
    print(f"checked {len(binaries)} binaries")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
