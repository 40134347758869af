#!/usr/bin/env bash
# Takes a screenshot of the skinned progress window in mid-download: the
# host program downloads the generated sample from the loopback test server
# through the DLL under Xvfb, and ImageMagick captures the window once the
# bar has moved. Usage: scripts/screenshot.sh [OUT.png]  (default
# docs/progress-window.png)
set -euo pipefail
out=$(realpath -m "${1:-$(dirname "$0")/../docs/progress-window.png}")
source "$(dirname "$0")/setup.sh"
test_env_start
cd "$WIN_ROOT"
# 8 MB at 1 MB/s: eight seconds of progress.
url="http://127.0.0.1:$ARDENTWICK_TEST_PORT/data?n=8000000&rate=1000000"
wine 'C:\ardentwick\bin\ardentwick_host.exe' download "$url" sample.bin &
host=$!

# The window's X id once Wine has mapped it.
window=
for i in $(seq 200); do
  window=$(xwininfo -root -tree 2>/dev/null | awk '/"Plimsa Installation"/ {print $1; exit}')
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "screenshot: the progress window did not appear" >&2; kill $host; exit 1; }
sleep 3  # let the bar move to about a third
mkdir -p "$(dirname "$out")"
import -window "$window" "$out"
wait $host
echo "$out"
