#!/usr/bin/env bash
# Runs one Windows test program in a network namespace whose only interface
# is loopback, with everything it talks to inside: a copy of the test prefix
# with its own wineserver (Wine makes sockets in the server), and its own
# loopback test server. The system then reports no network connection.
# Name lookups go to a resolver inside the namespace that never answers: a
# private mount of /etc/resolv.conf names it (the host's file is untouched).
#
# Usage: without_network.sh TEST.exe [ARGS...]  (under scripts/test.sh)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)

if [ "${1:-}" != "--inside" ]; then
  exec unshare -n -m "$0" --inside "$@"
fi
shift
exe=$1; shift

ip link set lo up
source "$source_dir/scripts/test-env.sh"
run_dir=$(mktemp -d "${BUILD_DIR:-/tmp}/no-network.XXXXXX")
server_pid=
resolver_pid=
cleanup() {
  [ -z "$resolver_pid" ] || { kill "$resolver_pid" 2>/dev/null || true; wait "$resolver_pid" 2>/dev/null || true; }
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  [ -z "$server_pid" ] || { kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; }
  rm -rf -- "$run_dir"
}
trap cleanup EXIT

mount --make-rprivate /
printf 'nameserver 127.0.0.1\noptions timeout:30 attempts:5\n' >"$run_dir/resolv.conf"
mount --bind "$run_dir/resolv.conf" /etc/resolv.conf
python3 -c '
import socket
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("127.0.0.1", 53))
while True:
    s.recv(4096)  # every query is dropped
' &
resolver_pid=$!

cp -a "$WINEPREFIX" "$run_dir/prefix"
export WINEPREFIX=$run_dir/prefix
python3 "$source_dir/tests/server/test_server.py" --port-file "$run_dir/port" >"$run_dir/server.log" 2>&1 &
server_pid=$!
for i in $(seq 100); do [ -s "$run_dir/port" ] && break; sleep 0.1; done
[ -s "$run_dir/port" ] || { echo "test server did not start" >&2; exit 1; }
export ARDENTWICK_TEST_PORT=$(cat "$run_dir/port")

"$source_dir/scripts/wine-exec.sh" "$exe" "$@"
