#!/usr/bin/env bash
# Builds the DLL, its tests and the host program for 32-bit Windows.
# Prints the build folder on its last line.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$source_dir/build/mingw}

deps=$(bash "$source_dir/scripts/build-deps.sh" | tail -n1)
cmake -S "$source_dir" -B "$build_dir" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-i686.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDEPS_PREFIX="$deps" >/dev/null
cmake --build "$build_dir" -- -k 0 >&2
echo "$build_dir"
