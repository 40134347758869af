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
  local version template revision=2
  version=$(wine --version | tr -c 'A-Za-z0-9.\n' '_')
  template="$cache_root/wineprefix-$version-r$revision"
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
      wineserver -w
    ) || return 1
    touch "$template/.ardentwick-test-prefix"
  fi
  echo "$template"
}

test_env_start() {
  local template run_dir display_file i
  template=$(test_env_template)
  run_dir="$BUILD_DIR/test-run"
  rm -rf -- "$run_dir" && mkdir -p "$run_dir"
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
