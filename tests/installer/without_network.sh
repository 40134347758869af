#!/usr/bin/env bash
# Runs one Windows test program in a network namespace whose only interface
# is loopback, with everything it talks to inside: a copy of the test prefix
# with its own wineserver (Wine makes sockets in the server), and its own
# loopback test server. The system then reports no network connection.
# Name lookups go to a resolver inside the namespace that never answers: a
# private mount of /etc/resolv.conf names it (the host's file is untouched).
# It logs the name of every query it drops to C:\ardentwick\lookups.log in
# the prefix.
#
# With --lose-network-on-lookup the namespace also has a link with a default
# route, which the system counts as a connection, and the resolver deletes
# that link when the first query arrives: the network is lost while that
# lookup hangs. The test then hears of the log in ARDENTWICK_LOOKUP_LOG.
#
# The run folder (prefix copy, server log, lookup log) is deleted afterwards
# unless ARDENTWICK_KEEP_SCRATCH is set.
#
# Usage: without_network.sh [--lose-network-on-lookup] TEST.exe [ARGS...]
#        (under scripts/test.sh)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)

if [ "${1:-}" != "--inside" ]; then
  exec unshare -n -m "$0" --inside "$@"
fi
shift
lose_on_lookup=
if [ "${1:-}" = --lose-network-on-lookup ]; then lose_on_lookup=1; shift; fi
exe=$1; shift

ip link set lo up
if [ -n "$lose_on_lookup" ]; then
  ip link add lost0 type veth peer name lost1
  ip addr add 10.77.0.2/24 dev lost0
  ip link set lost1 up
  ip link set lost0 up
  ip route add default via 10.77.0.1 dev lost0
fi
source "$source_dir/scripts/test-env.sh"
run_dir=$(mktemp -d "${BUILD_DIR:-/tmp}/no-network.XXXXXX")
resolver_pid=
cleanup() {
  [ -z "$resolver_pid" ] || { kill "$resolver_pid" 2>/dev/null || true; wait "$resolver_pid" 2>/dev/null || true; }
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  [ -z "${TEST_SERVER_PID:-}" ] || { kill "$TEST_SERVER_PID" 2>/dev/null || true; wait "$TEST_SERVER_PID" 2>/dev/null || true; }
  if [ -n "${ARDENTWICK_KEEP_SCRATCH:-}" ]; then
    echo "without_network: run folder kept in $run_dir" >&2
  else
    rm -rf -- "$run_dir"
  fi
}
trap cleanup EXIT

cp -a "$WINEPREFIX" "$run_dir/prefix"
export WINEPREFIX=$run_dir/prefix

mount --make-rprivate /
# A lookup left alone gives up after 20 s.
printf 'nameserver 127.0.0.1\noptions timeout:20 attempts:1\n' >"$run_dir/resolv.conf"
mount --bind "$run_dir/resolv.conf" /etc/resolv.conf
lookup_log=$WINEPREFIX/drive_c/ardentwick/lookups.log
python3 -c '
import socket, subprocess, sys
log, lose = sys.argv[1], sys.argv[2] == "1"
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("127.0.0.1", 53))
open(log, "w").close()  # bound
while True:
    query = s.recv(4096)  # every query is dropped
    labels, i = [], 12
    while i < len(query) and query[i]:
        labels.append(query[i + 1:i + 1 + query[i]].decode("ascii", "replace"))
        i += 1 + query[i]
    with open(log, "a") as f:
        f.write(".".join(labels) + "\n")
    if lose:
        lose = False
        subprocess.call(["ip", "link", "del", "lost0"])
' "$lookup_log" "${lose_on_lookup:-0}" &
resolver_pid=$!
for i in $(seq 100); do [ -e "$lookup_log" ] && break; sleep 0.1; done
[ -e "$lookup_log" ] || { echo "resolver did not start" >&2; exit 1; }
[ -z "$lose_on_lookup" ] || export ARDENTWICK_LOOKUP_LOG='C:\ardentwick\lookups.log'
test_server_start "$run_dir"

"$source_dir/scripts/wine-exec.sh" "$exe" "$@"
