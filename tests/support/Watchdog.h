#pragma once
// Turns a stuck test into a failure: unless the watchdog is destroyed within
// its limit, it names the running test on stderr and ends the process with
// status 3. Its thread is joined by its destructor.

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

class Watchdog {
 public:
  explicit Watchdog(std::chrono::milliseconds limit = std::chrono::seconds(60),
                    std::string what = std::string())
      : name_(CurrentTestName() + (what.empty() ? std::string() : " (" + what + ")")),
        thread_([this, limit] { Watch(limit); }) {}

  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      disarmed_ = true;
    }
    condition_.notify_all();
    thread_.join();
  }

  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  static std::string CurrentTestName() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return info ? std::string(info->test_suite_name()) + "." + info->name()
                : std::string("(no test)");
  }

  void Watch(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (condition_.wait_for(lock, limit, [this] { return disarmed_; })) return;
    std::fprintf(stderr, "watchdog: %s still running after %lld ms\n", name_.c_str(),
                 static_cast<long long>(limit.count()));
    std::fflush(stderr);
#ifdef _WIN32
    // No exit handlers: a stuck window or loader lock must not hold the end.
    ::TerminateProcess(::GetCurrentProcess(), 3);
#endif
    std::_Exit(3);
  }

  const std::string name_;
  std::mutex mutex_;
  std::condition_variable condition_;
  bool disarmed_ = false;
  std::thread thread_;
};
