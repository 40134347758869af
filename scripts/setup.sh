# Sourced by the run scripts: installs what is missing, builds the Windows
# build and loads the test environment's functions (scripts/test-env.sh).
# Out: SOURCE_DIR, BUILD_DIR.

SOURCE_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export SOURCE_DIR
bash "$SOURCE_DIR/scripts/install-packages.sh"
BUILD_DIR=$(bash "$SOURCE_DIR/scripts/build.sh" | tail -n1)
export BUILD_DIR
source "$SOURCE_DIR/scripts/test-env.sh"
