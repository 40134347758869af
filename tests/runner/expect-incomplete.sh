#!/usr/bin/env bash
# Runs a program through the test runner and passes only when the runner
# fails it: the program ends before its report, and the runner must say so,
# whatever status Wine gave.
# Usage: expect-incomplete.sh RUNNER PROGRAM.exe [ARGS...]
set -uo pipefail
runner=$1; shift
errors=$(mktemp)
trap 'rm -f -- "$errors"' EXIT
"$runner" "$@" 2>"$errors"
status=$?
cat -- "$errors" >&2
if [ "$status" -eq 0 ]; then
  echo "expect-incomplete: the runner passed a program that ended before its report" >&2
  exit 1
fi
if ! grep -q "ended before its run was complete" -- "$errors"; then
  echo "expect-incomplete: the runner failed it (status $status) without naming the missing report" >&2
  exit 1
fi
echo "expect-incomplete: failed as it should (status $status)"
