#ifndef TESTS_SUPPORT_DEADLOCKWATCHDOG_H
#define TESTS_SUPPORT_DEADLOCKWATCHDOG_H

// Turns a deadlocked test into a failure, on any platform: unless the
// watchdog is destroyed within its limit, it names the running test on
// stderr and ends the process with a non-zero status. Its thread is joined
// by its destructor.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

class DeadlockWatchdog {
public:
    explicit DeadlockWatchdog(std::chrono::seconds limit = std::chrono::seconds(60))
        : name_(CurrentTestName()), disarmed_(false), thread_([this, limit] { Watch(limit); })
    {
    }

    ~DeadlockWatchdog()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            disarmed_ = true;
        }
        condition_.notify_all();
        thread_.join();
    }

    DeadlockWatchdog(const DeadlockWatchdog&) = delete;
    DeadlockWatchdog& operator=(const DeadlockWatchdog&) = delete;

private:
    static std::string CurrentTestName()
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return info ? std::string(info->test_suite_name()) + "." + info->name() : std::string("(no test)");
    }

    void Watch(std::chrono::seconds limit)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (condition_.wait_for(lock, limit, [this] { return disarmed_; }))
            return;
        std::fprintf(stderr, "watchdog: %s still running after %lld s, taken for a deadlock\n",
                     name_.c_str(), static_cast<long long>(limit.count()));
        std::fflush(stderr);
        std::_Exit(3);
    }

    const std::string name_;
    std::mutex mutex_;
    std::condition_variable condition_;
    bool disarmed_;
    std::thread thread_;
};

#endif
