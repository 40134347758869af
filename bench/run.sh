#!/usr/bin/env bash
# The benchmark: builds what it needs, sets up the private Wine prefix with
# Xvfb and the loopback test server, and runs bench/bench.py there.
# Arguments go to bench.py (e.g. --sizes 1,64 --runs 3).
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)

bash "$source_dir/scripts/install-packages.sh"
export SOURCE_DIR=$source_dir
BUILD_DIR=$(bash "$source_dir/scripts/build.sh" | tail -n1)
export BUILD_DIR
deps=$(bash "$source_dir/scripts/build-deps.sh" | tail -n1)

source "$source_dir/scripts/test-env.sh"
test_env_start
cp "$deps/bin/curl.exe" "$WIN_ROOT/bin/"
# Debian's interpreter, which has the plotting package.
/usr/bin/python3 "$source_dir/bench/bench.py" "$@"
