#pragma once

// The few system calls the threading code needs, on Win32 and on POSIX.
// A thread id is never 0 for a running thread, so 0 can mean "none".
// Pointers shared between threads live in std::atomic; the exchange helpers
// give them full ordering, as the Win32 interlocked calls do.

#include <atomic>
#include <cstdint>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace Tools {
namespace Platform {

typedef std::uint32_t ThreadId;

inline ThreadId CurrentThreadId() {
#ifdef _WIN32
  return static_cast<ThreadId>(::GetCurrentThreadId());
#else
  return static_cast<ThreadId>(::gettid());
#endif
}

// Stores value when target still holds expected; returns what target held.
template <class T>
T* CompareExchangePointer(std::atomic<T*>& target, T* value, T* expected) {
  target.compare_exchange_strong(expected, value);
  return expected;
}

// Stores value; returns what target held.
template <class T>
T* ExchangePointer(std::atomic<T*>& target, T* value) {
  return target.exchange(value);
}

}  // namespace Platform
}  // namespace Tools
