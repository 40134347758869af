// libcurl inside a DLL that is loaded, used and unloaded again and again in
// one process: libcurl starts on the first transfer and stops in the
// library's end, never under the loader lock, and each load's transfers
// work without the host keeping Winsock loaded.

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "support/Watchdog.h"
#include "support/HttpTestServer.h"

namespace {

typedef int(__cdecl* GetFn)(const char*, long*);

// Through a plain function pointer type, which any function pointer converts to.
template <class F>
F Lookup(HMODULE module, const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(::GetProcAddress(module, name)));
}

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

TEST(CurlStartup, TheDllDownloadsAfterEveryLoadAndUnloadsCleanly) {
  Watchdog watchdog(std::chrono::seconds(60));
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    const auto loading = std::chrono::steady_clock::now();
    HMODULE probe = ::LoadLibraryW(L"curl_startup_probe.dll");
    const double loadMs = MillisecondsSince(loading);
    ASSERT_NE(probe, nullptr) << "LoadLibrary failed: " << ::GetLastError();

    const GetFn get = Lookup<GetFn>(probe, "ProbeGet");
    ASSERT_TRUE(get);

    long bytes = 0;
    const std::string url = HttpTestServer::Url("/data?n=5000", HttpTestServer::NewTag());
    EXPECT_EQ(get(url.c_str(), &bytes), 2);
    EXPECT_EQ(bytes, 5000);

    const auto unloading = std::chrono::steady_clock::now();
    EXPECT_TRUE(::FreeLibrary(probe));
    const double unloadMs = MillisecondsSince(unloading);
    std::printf("load %.1f ms, unload %.1f ms\n", loadMs, unloadMs);
    // The whole module is gone again, its start-up undone.
    EXPECT_EQ(::GetModuleHandleW(L"curl_startup_probe.dll"), nullptr);
  }
}

}  // namespace
