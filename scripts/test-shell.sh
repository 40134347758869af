#!/usr/bin/env bash
# The Wine test environment of an existing build, without building: the
# private prefix, its wineserver, Xvfb and the loopback test server, started
# as scripts/test.sh starts them. Runs COMMAND in the build folder with that
# environment, or an interactive shell without one; everything started is
# stopped when it ends.
#
# Usage: scripts/test-shell.sh [COMMAND [ARGS...]]
#   scripts/test-shell.sh ctest -R file_names_tests --output-on-failure
#   BUILD_DIR selects another build (default build/mingw).
set -euo pipefail
SOURCE_DIR=$(cd "$(dirname "$0")/.." && pwd)
export SOURCE_DIR
BUILD_DIR=$(cd "${BUILD_DIR:-$SOURCE_DIR/build/mingw}" 2>/dev/null && pwd) || BUILD_DIR=
if [ -z "$BUILD_DIR" ] || [ ! -f "$BUILD_DIR/CTestTestfile.cmake" ]; then
  echo "test-shell: no build here; run scripts/build.sh (or scripts/test.sh) first" >&2
  exit 2
fi
export BUILD_DIR
source "$SOURCE_DIR/scripts/test-env.sh"
test_env_start
cd "$BUILD_DIR"
[ $# -gt 0 ] || set -- bash -i
status=0
"$@" || status=$?
exit $status
