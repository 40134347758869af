#!/usr/bin/env bash
# CTest's emulator: runs one Windows test executable under Wine, inside the
# private prefix that scripts/test-env.sh prepared, from a fresh scratch folder.
set -euo pipefail

exe=$1; shift
if [ -z "${WINEPREFIX:-}" ] || [ ! -f "$WINEPREFIX/.ardentwick-test-prefix" ]; then
  echo "wine-exec: no private test prefix; run the tests through scripts/test.sh" >&2
  exit 2
fi
# The prefix must not reach the host's file system: c: is its only drive, a
# drive a test maps for itself lies wholly inside the run's scratch folder,
# and anything else there is a port Wine links to a device.
scratch_root=$(realpath -m -- "$WINEPREFIX/drive_c/ardentwick/scratch")
for link in "$WINEPREFIX"/dosdevices/*; do
  entry=$(basename "$link")
  case "$entry" in
    c:) [ "$(readlink "$link")" = "../drive_c" ] && continue ;;
    com[0-9]*|lpt[0-9]*) case "$(readlink "$link")" in /dev/*) continue ;; esac ;;
    [a-z]:) case "$(realpath -m -- "$link")" in "$scratch_root"/?*) continue ;; esac ;;
  esac
  echo "wine-exec: the prefix reaches outside itself through $link" >&2
  exit 2
done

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
wine "C:\\ardentwick\\bin\\$name.exe" "$@" || status=$?
cd "$win_root"
rm -rf -- "$scratch"
exit $status
