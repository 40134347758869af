#pragma once
// Wall-clock seconds since 1970, comparable across the bench's processes
// and the test server on the same machine.

#include <windows.h>

inline double WallClockNow() {
  FILETIME now;
  ::GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER value;
  value.LowPart = now.dwLowDateTime;
  value.HighPart = now.dwHighDateTime;
  return value.QuadPart / 1e7 - 11644473600.0;  // from 1601 to 1970
}
