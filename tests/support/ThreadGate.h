#pragma once

// A gate that threads wait at until someone opens it; it stays open.
// Opening twice is harmless.

#include <condition_variable>
#include <mutex>

class ThreadGate {
 public:
  ThreadGate() : open_(false) {}

  void Open() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
    condition_.notify_all();
  }

  void Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    condition_.wait(lock, [this] { return open_; });
  }

  bool IsOpen() {
    std::lock_guard<std::mutex> lock(mutex_);
    return open_;
  }

  ThreadGate(const ThreadGate&) = delete;
  ThreadGate& operator=(const ThreadGate&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable condition_;
  bool open_;
};
