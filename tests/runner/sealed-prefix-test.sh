#!/usr/bin/env bash
# The rule of scripts/sealed-prefix.sh on a made-up prefix: a table of
# dosdevices entries it allows and refuses, and a drive that a test unmaps
# and maps again while the rule reads it.
set -uo pipefail
source "$(cd "$(dirname "$0")/../.." && pwd)/scripts/sealed-prefix.sh"
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
prefix=$work/prefix
scratch=$prefix/drive_c/ardentwick/scratch
mkdir -p "$prefix/dosdevices" "$scratch/paths_tests.1/changing"
ln -s ../drive_c "$prefix/dosdevices/c:"
failures=0

# entry, what it is (a link's target, or "folder"), whether allowed
cases=(
  "k:|$scratch/paths_tests.1/changing|yes"
  "k:|../drive_c/ardentwick/scratch/paths_tests.1|yes"
  "com1|/dev/ttyS0|yes"
  "k:|/|no"
  "k:|$scratch|no"
  "k:|$scratch/paths_tests.1/../..|no"
  "k:|../drive_c|no"
  "z:|/|no"
  "k:|folder|no"
  "com1|/etc|no"
  "k::|/dev/sda|no"
  "c:|/|no"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name what expected <<<"$entry"
  rm -f -- "$prefix/dosdevices/c:"
  ln -s ../drive_c "$prefix/dosdevices/c:"
  if [ "$what" = folder ]; then mkdir "$prefix/dosdevices/$name"; else ln -sfn -- "$what" "$prefix/dosdevices/$name"; fi
  if sealed_prefix_check "$prefix" 2>/dev/null; then got=yes; else got=no; fi
  if [ "$got" != "$expected" ]; then
    echo "FAIL: $name -> $what: allowed $got, expected $expected" >&2
    failures=$((failures + 1))
  fi
  rm -rf -- "${prefix:?}/dosdevices/$name"
done
ln -s ../drive_c "$prefix/dosdevices/c:"

# K: is unmapped just before the rule reads it and mapped again just
# after, as PathDrives tests do in a loop: a drive that is gone is no escape.
flicker=$prefix/dosdevices/k:
flicker_target=$scratch/paths_tests.1/changing
ln -s -- "$flicker_target" "$flicker"
readlink() {
  local status=0
  if [ "${!#}" = "$flicker" ]; then
    rm -f -- "$flicker"
    command readlink "$@" || status=$?
    ln -s -- "$flicker_target" "$flicker"
    return $status
  fi
  command readlink "$@"
}
if ! sealed_prefix_check "$prefix"; then
  echo "FAIL: a drive unmapped and mapped again while it was read was refused" >&2
  failures=$((failures + 1))
fi
unset -f readlink

[ "$failures" -eq 0 ] && echo "sealed prefix rule: all cases hold"
exit $((failures > 0))
