#!/usr/bin/env bash
# The main job: the host program plays the installation script under Wine
# and Xvfb. It reports what the small exports give (system language, the
# three folders, an expanded path), then has the DLL download URL to PATH
# behind its skinned progress window. Without a URL it downloads a
# generated sample (8 MB, paced to four seconds) from the loopback test
# server, so it needs no network. The file lands in the private prefix's
# C:\ardentwick unless PATH says otherwise.
# Usage: scripts/run-main.sh [URL [PATH]]
set -euo pipefail
source "$(dirname "$0")/setup.sh"
test_env_start
cd "$WIN_ROOT"
wine 'C:\ardentwick\bin\ardentwick_host.exe' info
status=0
wine 'C:\ardentwick\bin\ardentwick_host.exe' download "$@" || status=$?
[ $# -ge 2 ] || echo "(C:\\ardentwick is $WIN_ROOT)"
exit $status
