# The loopback test server (tests/server/test_server.py), started and waited
# for in this one place.
#
# Sourced: test_server_start DIR starts it as a child of the calling shell,
# logging to DIR/server.log; once it listens, TEST_SERVER_PID is its process
# and ARDENTWICK_TEST_PORT (exported) its port.
# Run: test-server.sh DIR starts it the same way, prints the port on stdout
# and keeps it running until its standard input reaches its end.

test_server_script=$(cd "$(dirname "${BASH_SOURCE[0]}")/../server" && pwd)/test_server.py

test_server_start() {
  local dir=$1 i
  rm -f -- "$dir/server.port"
  python3 "$test_server_script" --port-file "$dir/server.port" >"$dir/server.log" 2>&1 &
  TEST_SERVER_PID=$!
  # The server writes the file once it listens.
  for i in $(seq 100); do
    [ -s "$dir/server.port" ] && break
    kill -0 "$TEST_SERVER_PID" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -s "$dir/server.port" ]; then
    echo "test server did not start" >&2
    cat "$dir/server.log" >&2
    kill "$TEST_SERVER_PID" 2>/dev/null || true
    wait "$TEST_SERVER_PID" 2>/dev/null || true
    return 1
  fi
  ARDENTWICK_TEST_PORT=$(cat "$dir/server.port")
  export ARDENTWICK_TEST_PORT
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  test_server_start "$1"
  echo "$ARDENTWICK_TEST_PORT"
  read -r _ || true
  kill "$TEST_SERVER_PID"
  wait "$TEST_SERVER_PID" || true
fi
