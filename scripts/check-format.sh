#!/usr/bin/env bash
# Checks every C++ file in the repository against .clang-format.
# Lists the files clang-format would change and fails if there are any.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)

cd "$source_dir"
mapfile -t unformatted < <(git ls-files -z -- '*.cpp' '*.h' |
  xargs -0 -r -P "$(nproc)" -I{} sh -c \
    'clang-format --style=file --dry-run --Werror "$1" >/dev/null 2>&1 || echo "$1"' _ {} | sort)

[ ${#unformatted[@]} -gt 0 ] || exit 0
printf 'not formatted (clang-format -i FILE): %s\n' "${unformatted[@]}" >&2
exit 1
