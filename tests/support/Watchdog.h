#pragma once
// Ends the test program when a scope takes longer than it should, so that a
// stuck window fails its test run instead of hanging it.

#include <windows.h>

#include <cstdio>
#include <string>
#include <thread>

class Watchdog {
 public:
  Watchdog(DWORD milliseconds, std::string what)
      : finished_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)), what_(std::move(what)) {
    thread_ = std::thread([this, milliseconds] {
      if (::WaitForSingleObject(finished_, milliseconds) == WAIT_OBJECT_0) return;
      std::fprintf(stderr, "watchdog: %s did not finish within %lu ms\n", what_.c_str(),
                   static_cast<unsigned long>(milliseconds));
      std::fflush(stderr);
      ::TerminateProcess(::GetCurrentProcess(), 3);
    });
  }
  ~Watchdog() {
    ::SetEvent(finished_);
    thread_.join();
    ::CloseHandle(finished_);
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  HANDLE finished_;
  std::string what_;
  std::thread thread_;
};
