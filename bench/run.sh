#!/usr/bin/env bash
# The benchmark: builds what it needs, sets up the private Wine prefix with
# Xvfb and the loopback test server, and runs bench/bench.py there.
# Arguments go to bench.py (e.g. --sizes 1,64 --runs 3).
set -euo pipefail
source "$(dirname "$0")/../scripts/setup.sh"
deps=$(bash "$SOURCE_DIR/scripts/build-deps.sh" | tail -n1)
test_env_start
cp "$deps/bin/curl.exe" "$WIN_ROOT/bin/"
# Debian's interpreter, which has the plotting package.
/usr/bin/python3 "$SOURCE_DIR/bench/bench.py" "$@"
