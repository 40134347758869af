#!/usr/bin/env bash
# Builds Ardentwick's third-party dependencies for MinGW-w64 i686 (posix
# thread model, Windows XP target) from Debian's source packages, and caches
# them outside the clone.
#
# Usage:  prefix=$(scripts/build-deps.sh | tail -n 1)
#
# Environment:
#   ARDENTWICK_CACHE  cache root (default /var/cache/ardentwick), holding
#                     src/ (Debian sources), logs/, build/ (while building),
#                     deps-<key>/ (one install prefix per key) and deps -> deps-<key>
#   ARDENTWICK_JOBS   parallel jobs (default: nproc)
# The last line on stdout is the absolute prefix; progress goes to stderr.
# The key covers the Debian source versions, the compiler's version line, the
# patches in patches/ and FLAGS_REVISION below: bump FLAGS_REVISION whenever
# a build flag here or a define in cmake/xp-target-defines.txt changes.
#
# Prefix contents:
#   include/{curl,boost,gtest,gmock}, winpthreads' pthread*.h (same as toolchain's)
#   lib/libcurl.a          HTTP only, no TLS/zlib/IDN/PSL/SSH/LDAP/SSPI, threaded resolver
#   lib/libboost_thread.a  Boost.Thread (win32) + Boost.Chrono; Boost.System is header-only
#   lib/libwinpthread.a, lib/libpthread.a  winpthreads built for XP (no GetTickCount64),
#                          patched to free at FreeLibrary the records of threads that
#                          outlive it and of ended ones, and its TLS slot
#   lib/libgtest.a, libgtest_main.a, libgmock.a, libgmock_main.a
#   lib/libsensapi.a       import library for sensapi.dll (IsNetworkAlive@4)
#   bin/curl.exe           static curl tool, same sources and flags
#
# Consumers must:
#   compile with  -D for each line of cmake/xp-target-defines.txt
#                 -DCURL_STATICLIB -DBOOST_THREAD_USE_LIB -DBOOST_ALL_NO_LIB
#                 -I<prefix>/include
#                 (and must not define BOOST_THREAD_POSIX: the library is win32)
#   link with     -static -L<prefix>/lib   (first -L, so our libpthread.a is the
#                 one the gcc driver's own -lpthread picks up)
#                 -lcurl -lboost_thread [-lsensapi] -lws2_32 -ladvapi32
#                 [-lgmock_main|-lgtest_main -lgmock -lgtest for tests]
#   curl's own CMake and pkg-config files also list winmm, crypt32 and bcrypt;
#   nothing is imported from them (verify-deps.sh checks that no DLL or
#   function newer than XP is imported).
set -euo pipefail

FLAGS_REVISION=1

root=${ARDENTWICK_CACHE:-/var/cache/ardentwick}
jobs=${ARDENTWICK_JOBS:-$(nproc)}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
toolchain=$(cd "$here/../cmake" && pwd)/mingw-i686.cmake
host=i686-w64-mingw32
cc=$host-gcc-posix
cxx=$host-g++-posix

defines=$(sed 's/^/-D/' "$here/../cmake/xp-target-defines.txt" | paste -sd ' ')
cflags="-O2 $defines"

log() { echo "[deps] $*" >&2; }
die() { log "error: $*"; exit 1; }

# run NAME CMD...: runs CMD with its output in logs/NAME.log; on failure shows
# the end of the log and fails. CMD runs as a background job so that set -e
# still holds inside it (it would not in an if/|| context).
run() {
  local name=$1; shift
  local logfile=$root/logs/$name.log start=$SECONDS rc=0
  log "$name ..."
  ( "$@" ) >"$logfile" 2>&1 &
  wait $! || rc=$?
  if [ $rc -ne 0 ]; then
    # One write, so that steps failing side by side do not interleave.
    printf '%s\n' "[deps] $name FAILED (exit $rc), last lines of $logfile:" \
      "$(tail -n 80 "$logfile")" "[deps] end of $name log" >&2
    return $rc
  fi
  log "$name done ($((SECONDS - start)) s)"
}

# Current version of a source package, from the apt lists (no download).
src_version() {
  apt-get source --print-uris "$1" 2>/dev/null |
    sed -n -E "s/^'[^']*' ${1}_([^ ]+)\\.dsc .*/\\1/p" | head -n 1
}

# --- cache key -------------------------------------------------------------
mkdir -p "$root/src" "$root/logs"
root=$(cd "$root" && pwd)
exec 9>"$root/.lock"
flock 9   # one build per cache at a time

# apt-get takes about a second per look-up: ask for all four at once.
packages=(curl boost1.74 mingw-w64 googletest)
vertmp=$(mktemp -d)
trap 'rm -rf "$vertmp"' EXIT
for pkg in "${packages[@]}"; do src_version "$pkg" >"$vertmp/$pkg" & done
wait
declare -A ver
for pkg in "${packages[@]}"; do
  ver[$pkg]=$(cat "$vertmp/$pkg")
  [ -n "${ver[$pkg]}" ] ||
    die "no source package '$pkg' in the apt lists (run scripts/install-packages.sh, which enables deb-src)"
done
compiler=$("$cxx" --version | head -n 1)
keyinfo=$(
  for pkg in "${packages[@]}"; do echo "$pkg=${ver[$pkg]}"; done
  echo "compiler=$compiler"
  echo "flags_revision=$FLAGS_REVISION"
  echo "patches=$(cat "$here"/patches/*.patch | sha256sum | cut -c1-16)"
)
key=$(sha256sum <<<"$keyinfo" | cut -c1-16)
prefix=$root/deps-$key

link_current() {
  ln -sfn "deps-$key" "$root/deps.new"
  mv -Tf "$root/deps.new" "$root/deps"
}

if [ -f "$prefix/.complete" ]; then
  link_current
  echo "$prefix"
  exit 0
fi

log "building into $prefix"
sed 's/^/[deps]   /' <<<"$keyinfo" >&2
total_start=$SECONDS
build=$root/build/$key
rm -rf "$prefix" "$build"
mkdir -p "$prefix/include" "$prefix/lib" "$prefix/bin" "$build"

# --- sources ---------------------------------------------------------------
# src/<pkg>_<version>/ holds what apt-get source fetched; .fetched marks it whole.
fetch() {
  local pkg=$1 dir=$root/src/${1}_${ver[$1]}; shift
  [ -f "$dir/.fetched" ] && return 0
  rm -rf "$dir" && mkdir -p "$dir"
  (cd "$dir" && apt-get source "$@" "$pkg=${ver[$pkg]}")
  touch "$dir/.fetched"
}
# The one unpacked source tree in a fetched directory.
src_tree() {
  local d
  d=$(find "$root/src/${1}_${ver[$1]}" -mindepth 1 -maxdepth 1 -type d | head -n 1)
  [ -n "$d" ] || die "no unpacked tree for $1"
  echo "$d"
}

# Boost: only the headers (libs/*/include, libs/numeric/*/include) and the
# Thread and Chrono sources, then those Debian patches that apply to them alone.
boost_extract() {
  local dir=$root/src/boost1.74_${ver[boost1.74]}
  [ -f "$dir/.extracted" ] && { echo "already extracted in $dir"; return 0; }
  rm -rf "$dir/tree" "$dir/debian" && mkdir -p "$dir/tree"
  tar -xf "$dir"/boost1.74_*.orig.tar.xz -C "$dir/tree" --strip-components=1 \
    --no-wildcards-match-slash --wildcards \
    '*/libs/*/include' '*/libs/numeric/*/include' '*/libs/thread/src' '*/libs/chrono/src'
  tar -xf "$dir"/boost1.74_*.debian.tar.xz -C "$dir"
  local p f missing
  grep -v -E '^\s*(#|$)' "$dir/debian/patches/series" | while read -r p _; do
    missing=
    for f in $(sed -n -E 's|^\+\+\+ [^/]*/([^[:space:]]+).*|\1|p' "$dir/debian/patches/$p"); do
      [ -e "$dir/tree/$f" ] || { missing=$f; break; }
    done
    if [ -n "$missing" ]; then
      echo "skipped $p (touches $missing, not extracted)"
    else
      patch -d "$dir/tree" -p1 -f -s <"$dir/debian/patches/$p"
      echo "applied $p"
    fi
  done
  touch "$dir/.extracted"
}

fetch_all() {
  fetch curl & local a=$!
  fetch mingw-w64 & local b=$!
  fetch googletest & local c=$!
  fetch boost1.74 --download-only & local d=$!
  local rc=0
  wait $a || rc=1; wait $b || rc=1; wait $c || rc=1; wait $d || rc=1
  return $rc
}
run fetch fetch_all
run boost-extract boost_extract

# --- builds ----------------------------------------------------------------
cmake_common=(
  -G Ninja
  -DCMAKE_TOOLCHAIN_FILE="$toolchain"
  -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_C_FLAGS="$defines" -DCMAKE_CXX_FLAGS="$defines"
  -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG"
  -DCMAKE_INSTALL_PREFIX="$prefix"
  -DBUILD_SHARED_LIBS=OFF
)

# winpthreads from mingw-w64's sources, static only. Debian's own copy calls
# GetTickCount64 (Vista); built for 0x0501 it falls back to the tick counter.
# Patched on a copy of the sources (patches/winpthreads-*.patch): unloaded by
# FreeLibrary, it frees the records of threads that outlive it and of ended
# threads kept for reuse, and gives back its TLS slot.
build_winpthreads() {
  local src=$build/winpthreads-src b=$build/winpthreads p
  cp -a "$(src_tree mingw-w64)/mingw-w64-libraries/winpthreads" "$src"
  for p in "$here"/patches/winpthreads-*.patch; do
    patch -d "$src" -p1 -f <"$p"
  done
  mkdir -p "$b" && cd "$b"
  "$src/configure" --host=$host --prefix="$prefix" --disable-shared --enable-static \
    CC=$cc CFLAGS="$cflags" AR=$host-ar RANLIB=$host-ranlib DLLTOOL=$host-dlltool RC=$host-windres
  make -j"$jobs"
  make install
  rm -f "$prefix/lib/libwinpthread.la"
  cp -f "$prefix/lib/libwinpthread.a" "$prefix/lib/libpthread.a"
}

# Import library for sensapi.dll, which mingw-w64 10 lacks. -k keeps the
# stdcall-decorated link name (_IsNetworkAlive@4) but imports "IsNetworkAlive".
build_sensapi() {
  mkdir -p "$build/sensapi" && cd "$build/sensapi"
  printf 'LIBRARY sensapi.dll\nEXPORTS\nIsNetworkAlive@4\n' >sensapi.def
  $host-dlltool -k -d sensapi.def -l "$prefix/lib/libsensapi.a"
}

build_curl() {
  local src
  src=$(src_tree curl)
  cmake -S "$src" -B "$build/curl" "${cmake_common[@]}" \
    -DCMAKE_EXE_LINKER_FLAGS="-static -L$prefix/lib" \
    -DCURL_TARGET_WINDOWS_VERSION=0x0501 \
    -DHTTP_ONLY=ON -DCURL_DISABLE_LDAP=ON -DCURL_DISABLE_LDAPS=ON -DUSE_WIN32_LDAP=OFF \
    -DCURL_ENABLE_SSL=OFF -DCURL_USE_SCHANNEL=OFF -DCURL_USE_OPENSSL=OFF -DCURL_WINDOWS_SSPI=OFF \
    -DCURL_ZLIB=OFF -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF \
    -DUSE_LIBIDN2=OFF -DUSE_WIN32_IDN=OFF -DCURL_USE_LIBPSL=OFF \
    -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBSSH=OFF -DCURL_USE_GSSAPI=OFF \
    -DUSE_NGHTTP2=OFF -DUSE_NGTCP2=OFF -DUSE_QUICHE=OFF -DUSE_MSH3=OFF \
    -DENABLE_ARES=OFF -DENABLE_THREADED_RESOLVER=ON -DENABLE_UNIX_SOCKETS=OFF \
    -DBUILD_CURL_EXE=ON -DBUILD_TESTING=OFF -DENABLE_MANUAL=OFF \
    -DCURL_LTO=OFF -DPICKY_COMPILER=OFF
  cmake --build "$build/curl" -j "$jobs"
  cmake --install "$build/curl"
}

# Boost headers merged into one include/boost, plus libboost_thread.a made of
# Boost.Thread's win32 sources (as its Jamfile lists them) and Boost.Chrono.
build_boost() {
  local tree=$root/src/boost1.74_${ver[boost1.74]}/tree d
  for d in "$tree"/libs/*/include "$tree"/libs/numeric/*/include; do
    [ -d "$d/boost" ] && cp -a "$d/boost" "$prefix/include/"
  done
  local b=$build/boost
  mkdir -p "$b"
  local srcs=(
    libs/thread/src/win32/thread.cpp libs/thread/src/win32/tss_dll.cpp
    libs/thread/src/win32/tss_pe.cpp libs/thread/src/win32/thread_primitives.cpp
    libs/thread/src/future.cpp
    libs/chrono/src/chrono.cpp libs/chrono/src/thread_clock.cpp
    libs/chrono/src/process_cpu_clocks.cpp
  )
  # Compiler flags go in a response file; sources compile in parallel, one
  # object each, named after its path (thread.cpp exists twice upstream).
  printf '%s\n' $cflags -DNDEBUG -DBOOST_THREAD_BUILD_LIB=1 -DBOOST_THREAD_USE_LIB=1 \
    -DBOOST_THREAD_WIN32 -DBOOST_ALL_NO_LIB=1 -DBOOST_CHRONO_STATIC_LINK=1 \
    -DWIN32_LEAN_AND_MEAN "-I\"$prefix/include\"" >"$b/flags.rsp"
  printf '%s\n' "${srcs[@]}" | xargs -P "$jobs" -I{} sh -c \
    'o="$3/$(echo "$1" | tr / _).o"; echo "$1"; exec "$0" @"$3/flags.rsp" -c "$2/$1" -o "$o"' \
    "$cxx" {} "$tree" "$b"
  rm -f "$prefix/lib/libboost_thread.a"
  $host-ar rcs "$prefix/lib/libboost_thread.a" "$b"/*.o
}

build_gtest() {
  local src
  src=$(src_tree googletest)
  cmake -S "$src" -B "$build/googletest" "${cmake_common[@]}" \
    -Dgtest_disable_pthreads=ON -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
  cmake --build "$build/googletest" -j "$jobs"
  cmake --install "$build/googletest"
}

# winpthreads and sensapi first: executables built later link against them.
run winpthreads build_winpthreads
run sensapi build_sensapi
# The rest are independent; run them side by side, each in its own log.
pids=()
for step in curl boost gtest; do
  run "$step" "build_$step" &
  pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
[ $failed -eq 0 ] || die "dependency build failed (logs in $root/logs)"

run verify "$here/verify-deps.sh" "$prefix" "$build/verify"

echo "$keyinfo" >"$prefix/BUILDINFO"
touch "$prefix/.complete"
link_current
rm -rf "$build"
rmdir "$root/build" 2>/dev/null || true
log "done in $((SECONDS - total_start)) s"
echo "$prefix"
