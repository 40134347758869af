#!/usr/bin/env bash
# Under a test run: a test shell started meanwhile for the same build gets
# a run folder of its own, and leaves this run's folder and prefix alone.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
[ -n "${WINEPREFIX:-}" ] && [ -f "$WINEPREFIX/.ardentwick-test-prefix" ] ||
  { echo "separate-run-folders: not under a test run" >&2; exit 2; }
ours=$(cd "$WINEPREFIX/.." && pwd)
theirs=$(bash "$source_dir/scripts/test-shell.sh" sh -c 'cd "$WINEPREFIX/.." && pwd' | tail -n1)
echo "this run: $ours; the test shell's: $theirs"
status=0
[ -n "$theirs" ] && [ "$theirs" != "$ours" ] ||
  { echo "separate-run-folders: the test shell ran in this run's folder" >&2; status=1; }
[ -f "$WINEPREFIX/.ardentwick-test-prefix" ] && [ -f "$ours/server.log" ] ||
  { echo "separate-run-folders: the test shell deleted this run's folder" >&2; status=1; }
exit $status
