#!/usr/bin/env bash
# Runs one Windows test program in a network namespace whose only interface
# is loopback, with everything it talks to inside: a copy of the test prefix
# with its own wineserver (Wine makes sockets in the server), and its own
# loopback test server. The system then reports no network connection.
#
# Usage: without_network.sh TEST.exe [ARGS...]  (under scripts/test.sh)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)

if [ "${1:-}" != "--inside" ]; then
  exec unshare -n "$0" --inside "$@"
fi
shift
exe=$1; shift

ip link set lo up
source "$source_dir/scripts/test-env.sh"
run_dir=$(mktemp -d "${BUILD_DIR:-/tmp}/no-network.XXXXXX")
cleanup() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  [ -z "${TEST_SERVER_PID:-}" ] || { kill "$TEST_SERVER_PID" 2>/dev/null || true; wait "$TEST_SERVER_PID" 2>/dev/null || true; }
  rm -rf -- "$run_dir"
}
trap cleanup EXIT

cp -a "$WINEPREFIX" "$run_dir/prefix"
export WINEPREFIX=$run_dir/prefix
test_server_start "$run_dir"

"$source_dir/scripts/wine-exec.sh" "$exe" "$@"
