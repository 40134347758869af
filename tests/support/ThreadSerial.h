#pragma once

// A number for the calling thread, handed out in the order threads first
// ask. Unlike system thread ids, a number is never given to a second thread.

#include <atomic>

inline int ThreadSerial() {
  static std::atomic<int> next(0);
  thread_local const int serial = ++next;
  return serial;
}
