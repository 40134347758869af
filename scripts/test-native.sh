#!/usr/bin/env bash
# Native builds of the threading libraries under ThreadSanitizer and under
# AddressSanitizer with UndefinedBehaviorSanitizer; any report fails the run.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
# The sanitizers' options are set on the tests (cmake/NativeTarget.cmake).

status=0
for variant in "tsan thread" "asan address,undefined"; do
  set -- $variant
  dir="$source_dir/build/native-$1"
  cmake -S "$source_dir" -B "$dir" -G Ninja -DSANITIZE="$2" >/dev/null
  cmake --build "$dir" >&2
  ctest --test-dir "$dir" --output-on-failure --no-tests=error -j "$(nproc)" || status=1
done
exit $status
