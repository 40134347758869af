# Sourced by the run scripts: a private Wine prefix with no drive onto the
# host, its own wineserver and Xvfb, and the loopback test server. Everything
# started here is stopped by test_env_stop (installed as an EXIT trap).
#
# In:  BUILD_DIR (the Windows build), ARDENTWICK_CACHE (optional).
# Out: WINEPREFIX, DISPLAY, ARDENTWICK_TEST_PORT, WIN_ROOT.

test_env_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$test_env_dir/sealed-prefix.sh"
source "$test_env_dir/../tests/support/test-server.sh"

cache_root=${ARDENTWICK_CACHE:-/var/cache/ardentwick}
export LC_ALL=${LC_ALL:-en_US.UTF-8}
export WINEARCH=win32 WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset WINELOADER WINESERVER

test_env_pids=()

test_env_stop() {
  if [ -n "${WINEPREFIX:-}" ] && [ -f "$WINEPREFIX/.ardentwick-test-prefix" ]; then
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
  fi
  for pid in "${test_env_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  test_env_pids=()
}

# A template prefix per Wine version and revision of what is done to it
# here, made once and copied for each run: bump the revision when the steps
# below change, so that an older cached template is not used.
test_env_template() {
  local version template lock revision=3
  version=$(wine --version | tr -c 'A-Za-z0-9.\n' '_')
  template="$cache_root/wineprefix-$version-r$revision"
  # Runs that start together make it once, one after the other.
  exec {lock}>"$template.lock"
  flock "$lock"
  if [ ! -f "$template/.ardentwick-test-prefix" ]; then
    echo "making the Wine prefix template (once)" >&2
    rm -rf -- "$template" && mkdir -p "$template"
    (
      export WINEPREFIX=$template
      cd "$template"
      wineboot -i >/dev/null 2>&1
      wineserver -w
      sealed_prefix_seal "$template" || exit 1
      # This Wine looks for its own fonts beside its data folder, not where
      # fonts-wine puts them: without them caption buttons draw as letters
      # and dialogs take another face (and size).
      cp /usr/share/wine/fonts/*.ttf "$template/drive_c/windows/Fonts/" || exit 1
      # Without a window manager, managed windows cost seconds each.
      cd "$template/drive_c"
      wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
      wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d Y /f >/dev/null 2>&1
      # A program that crashes ends at once, its backtrace on stderr, instead
      # of waiting on the crash dialog until the test's time limit.
      wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
      wineserver -w
    ) || return 1
    touch "$template/.ardentwick-test-prefix"
  fi
  exec {lock}>&-
  echo "$template"
}

# Each run (scripts/test.sh, scripts/test-shell.sh) has a folder of its own,
# test-run.XXXXXX in the build folder, locked while the run lasts; test-run
# links to the newest. A run that starts deletes only the folders of runs
# that have ended, so a run's logs stay until a later run starts.
test_env_run_dir() {
  local guard old
  exec {guard}>"$BUILD_DIR/.test-run.lock"
  flock "$guard"
  for old in "$BUILD_DIR"/test-run.*; do
    if [ -f "$old/lock" ] && flock -n "$old/lock" true; then rm -rf -- "$old"; fi
  done
  [ -L "$BUILD_DIR/test-run" ] || rm -rf -- "$BUILD_DIR/test-run"
  test_env_run=$(mktemp -d "$BUILD_DIR/test-run.XXXXXX")
  # Held by this shell and everything it starts, until the run has ended.
  exec {test_env_run_lock}>"$test_env_run/lock"
  flock -n "$test_env_run_lock"
  # A run started from inside another (a test of the runner) leaves the
  # link to the outer run.
  if [ -z "${WINEPREFIX:-}" ] || [ ! -f "$WINEPREFIX/.ardentwick-test-prefix" ]; then
    ln -sfn -- "$(basename "$test_env_run")" "$BUILD_DIR/test-run"
  fi
  exec {guard}>&-
}

test_env_start() {
  local template run_dir display_file i
  template=$(test_env_template)
  test_env_run_dir
  run_dir=$test_env_run
  cp -a "$template" "$run_dir/prefix"
  export WINEPREFIX="$run_dir/prefix"
  sealed_prefix_seal "$WINEPREFIX"
  export WIN_ROOT="$WINEPREFIX/drive_c/ardentwick"
  mkdir -p "$WIN_ROOT/bin" "$WIN_ROOT/scratch"
  cp "$BUILD_DIR"/bin/*.exe "$BUILD_DIR"/bin/*.dll "$WIN_ROOT/bin/" 2>/dev/null || true

  trap test_env_stop EXIT

  display_file="$run_dir/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" 2>"$run_dir/xvfb.log" &
  test_env_pids+=($!)
  for i in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
  [ -s "$display_file" ] || { echo "Xvfb did not start" >&2; return 1; }
  export DISPLAY=":$(head -n1 "$display_file")"

  test_server_start "$run_dir"
  test_env_pids+=("$TEST_SERVER_PID")

  # One wineserver for the whole run, warmed up once.
  wineserver -p
  (cd "$WIN_ROOT" && wine cmd /c exit) >/dev/null 2>&1
}
