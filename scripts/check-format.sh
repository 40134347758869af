#!/usr/bin/env bash
# Checks every C++ file in the repository against .clang-format.
# Usage: scripts/check-format.sh [--report-only]
# Lists the files clang-format would change and fails if there are any;
# with --report-only it counts them and succeeds.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
report_only=
[ "${1:-}" != "--report-only" ] || report_only=1

cd "$source_dir"
mapfile -t unformatted < <(git ls-files -z -- '*.cpp' '*.h' |
  xargs -0 -r -P "$(nproc)" -I{} sh -c \
    'clang-format --style=file --dry-run --Werror "$1" >/dev/null 2>&1 || echo "$1"' _ {} | sort)

[ ${#unformatted[@]} -gt 0 ] || exit 0
if [ -n "$report_only" ]; then
  echo "format check: ${#unformatted[@]} files not formatted (report only; scripts/check-format.sh lists them)" >&2
  exit 0
fi
printf 'not formatted (clang-format -i FILE): %s\n' "${unformatted[@]}" >&2
exit 1
