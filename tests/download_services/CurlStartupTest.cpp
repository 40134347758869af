// libcurl's start-up object inside a DLL: loading the DLL starts libcurl
// from its initialisers, under the loader lock, and unloading shuts it down
// from its destructors. Neither may hang, and the DLL's transfers work.

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "support/Watchdog.h"
#include "support/HttpTestServer.h"

namespace {

typedef int(__cdecl* StartedFn)();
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

TEST(CurlStartup, TheDllStartsLibcurlAtLoadAndStopsItAtUnload) {
  Watchdog watchdog(std::chrono::seconds(60));
  // Wine's winsock does not survive being cleaned up, unloaded and loaded
  // again within one process; a host that keeps it loaded, as this one now
  // does, can load the DLL again and again.
  const HMODULE winsock = ::LoadLibraryW(L"ws2_32.dll");
  ASSERT_NE(winsock, nullptr);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    const auto loading = std::chrono::steady_clock::now();
    HMODULE probe = ::LoadLibraryW(L"curl_startup_probe.dll");
    const double loadMs = MillisecondsSince(loading);
    ASSERT_NE(probe, nullptr) << "LoadLibrary failed: " << ::GetLastError();

    const StartedFn started = Lookup<StartedFn>(probe, "ProbeStarted");
    const GetFn get = Lookup<GetFn>(probe, "ProbeGet");
    ASSERT_TRUE(started && get);
    EXPECT_EQ(started(), 1) << "curl_global_init failed inside the DLL's initialisers";

    long bytes = 0;
    const std::string url = HttpTestServer::Url("/data?n=5000", HttpTestServer::NewTag());
    EXPECT_EQ(get(url.c_str(), &bytes), 2);
    EXPECT_EQ(bytes, 5000);

    const auto unloading = std::chrono::steady_clock::now();
    EXPECT_TRUE(::FreeLibrary(probe));
    const double unloadMs = MillisecondsSince(unloading);
    std::printf("load with curl_global_init %.1f ms, unload with curl_global_cleanup %.1f ms\n",
                loadMs, unloadMs);
    // The whole module is gone again, its start-up undone.
    EXPECT_EQ(::GetModuleHandleW(L"curl_startup_probe.dll"), nullptr);
  }
  ::FreeLibrary(winsock);
}

}  // namespace
