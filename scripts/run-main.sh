#!/usr/bin/env bash
# The main job: builds the DLL and has the host program call its exports,
# inside a private Wine prefix, as the installation script would.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)

bash "$source_dir/scripts/install-packages.sh"
export SOURCE_DIR=$source_dir
BUILD_DIR=$(bash "$source_dir/scripts/build.sh" | tail -n1)
export BUILD_DIR

source "$source_dir/scripts/test-env.sh"
test_env_start
cd "$WIN_ROOT"
wine 'C:\ardentwick\bin\ardentwick_host.exe' info
