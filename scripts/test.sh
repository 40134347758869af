#!/usr/bin/env bash
# Installs what is missing, checks the C++ files' format, builds, and runs
# every test: the Windows build under Wine, and the threading and download
# libraries natively under the sanitizers.
# Extra arguments go to the Wine run's ctest (e.g. -R name).
set -euo pipefail
source "$(dirname "$0")/setup.sh"

status=0
bash "$SOURCE_DIR/scripts/check-format.sh" || status=1
(
  test_env_start
  ctest --test-dir "$BUILD_DIR" --output-on-failure --no-tests=error -j "$(nproc)" "$@"
) || status=1

if [ -z "${SKIP_NATIVE:-}" ]; then
  bash "$SOURCE_DIR/scripts/test-native.sh" || status=1
fi
exit $status
