#!/usr/bin/env bash
# A program that leaves a child running (as Wine's desktop process may be,
# started on the program's behalf) must not keep its caller waiting: the
# runner ends when the program does, also when its output goes to a pipe,
# as CTest reads it. The child then still waits, and is released.
# Usage: child-keeps-no-pipe.sh RUNNER PROBE.exe
set -uo pipefail
runner=$1 probe=$2
"$runner" "$probe" --gtest_also_run_disabled_tests \
  --gtest_filter=RunnerProbe.DISABLED_LeavesAChildRunning | cat
[ "${PIPESTATUS[0]}" -eq 0 ] || { echo "child-keeps-no-pipe: the probe failed" >&2; exit 1; }
if ! "$runner" "$probe" --gtest_also_run_disabled_tests \
  --gtest_filter=RunnerProbe.DISABLED_ReleasesTheChild; then
  echo "child-keeps-no-pipe: the runner waited for the program's child to end" >&2
  exit 1
fi
