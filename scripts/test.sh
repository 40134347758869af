#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the Windows build
# under Wine, and the threading libraries natively under the sanitizers.
# Extra arguments go to the Wine run's ctest (e.g. -R name).
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)

bash "$source_dir/scripts/install-packages.sh"
export SOURCE_DIR=$source_dir
BUILD_DIR=$(bash "$source_dir/scripts/build.sh" | tail -n1)
export BUILD_DIR

status=0
(
  source "$source_dir/scripts/test-env.sh"
  test_env_start
  ctest --test-dir "$BUILD_DIR" --output-on-failure --no-tests=error -j "$(nproc)" "$@"
) || status=1

if [ -z "${SKIP_NATIVE:-}" ]; then
  bash "$source_dir/scripts/test-native.sh" || status=1
fi
exit $status
