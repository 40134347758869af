#!/usr/bin/env bash
# Checks a dependency prefix made by build-deps.sh: links small programs the
# way a consumer does and makes sure nothing imports a Vista+ API.
#
# Usage: scripts/verify-deps.sh PREFIX [WORKDIR]
set -euo pipefail

prefix=$1
work=${2:-$(mktemp -d)}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cxx=i686-w64-mingw32-g++-posix
objdump=i686-w64-mingw32-objdump
check=$here/check-xp-imports.sh

# What build-deps.sh documents for consumers.
mapfile -t xp_defines < <(sed 's/^/-D/' "$here/../cmake/xp-target-defines.txt")
cppflags=("${xp_defines[@]}" -DCURL_STATICLIB -DBOOST_THREAD_USE_LIB -DBOOST_ALL_NO_LIB
          -I"$prefix/include")
ldflags=(-static -L"$prefix/lib")

mkdir -p "$work" && cd "$work"
for f in libcurl libboost_thread libwinpthread libpthread libgtest libgtest_main \
         libgmock libgmock_main libsensapi; do
  [ -s "$prefix/lib/$f.a" ] || { echo "missing lib/$f.a"; exit 1; }
done
cmp -s "$prefix/lib/libwinpthread.a" "$prefix/lib/libpthread.a" ||
  { echo "libpthread.a differs from libwinpthread.a"; exit 1; }
[ -f "$prefix/include/boost/version.hpp" ] && [ -f "$prefix/include/boost/numeric/conversion/cast.hpp" ] ||
  { echo "boost headers incomplete"; exit 1; }

# 1. The C++ runtime's threads, through the gcc driver's own -lpthread.
cat >threads.cpp <<'EOF'
#include <condition_variable>
#include <mutex>
#include <thread>
int main() {
  std::mutex m;
  std::condition_variable cv;
  bool ready = false;
  std::thread t([&] { std::lock_guard<std::mutex> g(m); ready = true; cv.notify_one(); });
  { std::unique_lock<std::mutex> l(m); cv.wait(l, [&] { return ready; }); }
  t.join();
  return ready ? 0 : 1;
}
EOF
$cxx -O2 "${cppflags[@]}" threads.cpp -o threads.exe "${ldflags[@]}"

# 2. A consumer of curl, Boost.Thread and sensapi, with the documented link line.
cat >consumer.cpp <<'EOF'
#include <winsock2.h>
#include <windows.h>
#include <sensapi.h>
#include <curl/curl.h>
#include <boost/thread.hpp>
#include <boost/chrono.hpp>
int main() {
  boost::thread t([] { boost::this_thread::sleep_for(boost::chrono::milliseconds(1)); });
  t.join();
  CURL *c = curl_easy_init();
  curl_easy_cleanup(c);
  DWORD flags = 0;
  IsNetworkAlive(&flags);
  return curl_version() ? 0 : 1;
}
EOF
$cxx -O2 "${cppflags[@]}" consumer.cpp -o consumer.exe "${ldflags[@]}" \
  -lcurl -lboost_thread -lsensapi -lws2_32 -ladvapi32
# The import must be the plain name, as sensapi.dll exports it.
imports=$($objdump -p consumer.exe)
grep -q 'DLL Name: sensapi.dll' <<<"$imports" ||
  { echo "consumer.exe does not import sensapi.dll"; exit 1; }
grep -Eq '^\s+[0-9a-f]+\s+[0-9]+\s+IsNetworkAlive$' <<<"$imports" ||
  { echo "consumer.exe does not import IsNetworkAlive by its plain name"; exit 1; }

# 3. A GoogleTest program.
cat >gtest.cpp <<'EOF'
#include <gmock/gmock.h>
#include <gtest/gtest.h>
TEST(Deps, Works) { EXPECT_THAT(1 + 1, ::testing::Eq(2)); }
EOF
$cxx -O2 "${cppflags[@]}" gtest.cpp -o gtest.exe "${ldflags[@]}" -lgmock_main -lgmock -lgtest

# 4. Every object of our libraries, not just what the programs above pull in.
lib=$prefix/lib
$cxx -shared -o whole.dll -Wl,--whole-archive "$lib/libcurl.a" "$lib/libboost_thread.a" \
  "$lib/libwinpthread.a" "$lib/libgtest.a" "$lib/libgmock.a" -Wl,--no-whole-archive \
  "${ldflags[@]}" -lws2_32 -ladvapi32

"$check" threads.exe consumer.exe gtest.exe whole.dll "$prefix/bin/curl.exe"
echo "verified: nothing imports an API newer than Windows XP"
