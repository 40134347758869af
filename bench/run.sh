#!/usr/bin/env bash
# The benchmark: builds what it needs (the build brings the curl tool along),
# sets up the private Wine prefix with Xvfb and the loopback test server, and
# runs bench/bench.py there.
# Arguments go to bench.py (e.g. --sizes 1,64 --runs 3).
set -euo pipefail
source "$(dirname "$0")/../scripts/setup.sh"
test_env_start
# Debian's interpreter, which has the plotting package.
/usr/bin/python3 "$SOURCE_DIR/bench/bench.py" "$@"
