#!/usr/bin/env bash
# The main job: the host program has the DLL download a URL with its
# skinned progress window, under Wine and Xvfb, as the installation script
# would. Without a URL it downloads a generated sample (8 MB, paced to four
# seconds) from the loopback test server, so it needs no network. The file
# lands in the private prefix's C:\ardentwick unless PATH says otherwise.
# Usage: scripts/download.sh [URL [PATH]]
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)

bash "$source_dir/scripts/install-packages.sh"
export SOURCE_DIR=$source_dir
export BUILD_DIR=${BUILD_DIR:-$(bash "$source_dir/scripts/build.sh" | tail -n1)}

source "$source_dir/scripts/test-env.sh"
test_env_start
cd "$WIN_ROOT"
status=0
wine 'C:\ardentwick\bin\ardentwick_host.exe' download "$@" || status=$?
[ $# -ge 2 ] || echo "(C:\\ardentwick is $WIN_ROOT)"
exit $status
