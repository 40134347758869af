#!/usr/bin/env bash
# Installs every Debian package that the build and the tests need.
set -euo pipefail

packages=(
  cmake ninja-build make python3 dpkg-dev xz-utils bzip2 file
  g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
  wine wine32 fonts-wine xvfb xauth x11-utils imagemagick iproute2 clang-format
  g++ libboost-thread-dev libboost-dev libgtest-dev libgmock-dev libcurl4-openssl-dev locales python3-matplotlib time
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# wine32 is an i386 package.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
  missing+=(wine32)
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Source packages need deb-src entries.
if [ -z "$(apt-get source --print-uris curl 2>/dev/null | grep -E "^'")" ]; then
  echo "enabling deb-src"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed -i -E 's/^Types: deb$/Types: deb deb-src/' /etc/apt/sources.list.d/debian.sources
  fi
  if [ -f /etc/apt/sources.list ]; then
    sed -n -E 's/^deb (.*)$/deb-src \1/p' /etc/apt/sources.list > /etc/apt/sources.list.d/deb-src.list
  fi
  apt-get update -qq
fi

# Locales the language tests run under.
for loc in de_DE ja_JP en_US; do
  if ! locale -a 2>/dev/null | grep -qi "^${loc}\.utf-\?8$"; then
    sed -i -E "s/^# *(${loc}\.UTF-8 UTF-8)/\1/" /etc/locale.gen
    need_locale_gen=1
  fi
done
[ -z "${need_locale_gen:-}" ] || locale-gen >/dev/null

# The posix thread model is the one the build expects.
update-alternatives --set i686-w64-mingw32-g++ /usr/bin/i686-w64-mingw32-g++-posix >/dev/null 2>&1 || true
update-alternatives --set i686-w64-mingw32-gcc /usr/bin/i686-w64-mingw32-gcc-posix >/dev/null 2>&1 || true
