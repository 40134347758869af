#!/usr/bin/env bash
# Fails if a PE image imports something Windows XP does not have.
#
# Usage: scripts/check-xp-imports.sh FILE.exe|FILE.dll...
# Prints each offending import as "file: DLL!Function" and exits 1 if any.
# The list covers the Vista+ APIs our toolchain and dependencies are known to
# reach for (synchronisation, ticks, FLS, newer Winsock/IP helper calls),
# plus DLLs that do not exist on XP at all.
set -euo pipefail

objdump=${OBJDUMP:-i686-w64-mingw32-objdump}

# Extended regexes, matched against "DLL!Function" (DLL name upper-cased).
denied=(
  '^(BCRYPT|NCRYPT|KERNELBASE|UCRTBASE)\.DLL!'
  '^API-MS-WIN-'
  '^KERNEL32\.DLL!GetTickCount64$'
  '^KERNEL32\.DLL!(Initialize|Sleep|Wake|WakeAll)ConditionVariable'
  '^KERNEL32\.DLL!.*SRWLock'
  '^KERNEL32\.DLL!InitOnce'
  '^KERNEL32\.DLL!InitializeCriticalSectionEx$'
  '^KERNEL32\.DLL!Create(Event|Mutex|Semaphore|WaitableTimer)Ex[AW]?$'
  '^KERNEL32\.DLL!Fls(Alloc|Free|GetValue|SetValue)$'
  '^KERNEL32\.DLL!(GetSystemTimePreciseAsFileTime|QueryUnbiasedInterruptTime)$'
  '^KERNEL32\.DLL!(GetFileInformationByHandleEx|SetFileInformationByHandle)$'
  '^KERNEL32\.DLL!(CreateSymbolicLink|GetFinalPathNameByHandle|QueryFullProcessImageName)[AW]?$'
  '^KERNEL32\.DLL!(CancelIoEx|GetQueuedCompletionStatusEx|GetCurrentProcessorNumber|GetThreadId|GetErrorMode)$'
  '^KERNEL32\.DLL!(CompareStringEx|LCMapStringEx|GetLocaleInfoEx|LocaleNameToLCID|LCIDToLocaleName|GetUserDefaultLocaleName)$'
  '^KERNEL32\.DLL!.*Threadpool'
  '^ADVAPI32\.DLL!(RegGetValue|RegDeleteTree|RegSetKeyValue|RegCopyTree)[AW]?$'
  '^WS2_32\.DLL!(inet_pton|inet_ntop|InetPton[AW]?|InetNtop[AW]?|WSAPoll|GetAddrInfoEx[AW]?|FreeAddrInfoEx[AW]?|SetAddrInfoEx[AW]?)$'
  '^MSVCRT\.DLL!.*_s$'
  '^IPHLPAPI\.DLL!(if_nametoindex|if_indextoname|GetIfEntry2|GetIfTable2|ConvertInterface.*|Notify.*Change)$'
)
pattern=$(IFS='|'; echo "${denied[*]}")

[ $# -gt 0 ] || { echo "usage: $0 FILE..." >&2; exit 2; }
status=0
for f in "$@"; do
  # "DLL Name: X" starts a block; entries are "<vma> <hint> <name>".
  imports=$("$objdump" -p "$f" | awk '
    /^\tDLL Name: / { dll = toupper($3); next }
    /^$/            { dll = "" }
    dll != "" && NF == 3 && $1 ~ /^[0-9a-f]+$/ && $2 ~ /^[0-9]+$/ { print dll "!" $3 }')
  [ -n "$imports" ] || { echo "$f: no import table found" >&2; status=1; continue; }
  if bad=$(grep -E "$pattern" <<<"$imports"); then
    sed "s|^|$f: |" <<<"$bad"
    status=1
  fi
done
exit $status
