#!/usr/bin/env bash
# CTest's emulator: runs one Windows test executable under Wine, inside the
# private prefix that scripts/test-env.sh prepared, from a fresh scratch folder.
# The folder is deleted afterwards unless ARDENTWICK_KEEP_SCRATCH is set.
set -euo pipefail

exe=$1; shift
if [ -z "${WINEPREFIX:-}" ] || [ ! -f "$WINEPREFIX/.ardentwick-test-prefix" ]; then
  echo "wine-exec: no private test prefix; run the tests through scripts/test.sh" >&2
  exit 2
fi
source "$(dirname "$0")/sealed-prefix.sh"
sealed_prefix_check "$WINEPREFIX" || { echo "wine-exec: unsafe test prefix $WINEPREFIX" >&2; exit 2; }

name=$(basename "$exe" .exe)
win_root="$WINEPREFIX/drive_c/ardentwick"
if [ ! -f "$win_root/bin/$name.exe" ] || [ "$exe" -nt "$win_root/bin/$name.exe" ]; then
  tmp=$(mktemp "$win_root/bin/.$name.XXXXXX")
  cp "$exe" "$tmp" && mv "$tmp" "$win_root/bin/$name.exe"
fi

# One scratch folder per run: the same executable may run several times at once.
scratch=$(mktemp -d "$win_root/scratch/$name.XXXXXX")
cd "$scratch"
status=0
# The report's flag comes last, so that it wins over one a caller passed.
# The program's output goes to a file that is followed here: a process
# started on its behalf that outlives it (Wine's desktop process, say)
# inherits the file, never the caller's pipe, whose end CTest would wait for.
output=$(mktemp "$WINEPREFIX/../output.$name.XXXXXX")
wine "C:\\ardentwick\\bin\\$name.exe" "$@" --gtest_output=xml:gtest-report.xml >"$output" 2>&1 &
program=$!
tail -s 0.1 -n +1 -f --pid="$program" -- "$output" &
follower=$!
wait "$program" || status=$?
wait "$follower" || true
rm -f -- "$output"
# A program that dies of an unhandled exception can still end with status
# 0 under Wine: only a run that got as far as writing GoogleTest's report
# has finished.
if [ ! -s gtest-report.xml ]; then
  echo "wine-exec: $name ended before its run was complete (status $status)" >&2
  [ "$status" -ne 0 ] || status=1
fi
cd "$win_root"
if [ -n "${ARDENTWICK_KEEP_SCRATCH:-}" ]; then
  echo "wine-exec: $name's scratch folder kept in $scratch" >&2
else
  rm -rf -- "$scratch"
fi
exit $status
