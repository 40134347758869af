// bench_meter PROGRAM [ARGS...]: runs one program and reports what it cost,
// as one line of key=value pairs on standard output:
//   wall (s), user and kernel (CPU s), peak_ws (bytes), exit, started and
//   ended (wall-clock seconds since 1970).

#include "tools/Handles.h"

#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

// A FILETIME counts 100 ns units in two 32-bit halves, so 10,000,000 units give 1.0; this serves
// CPU durations as well as points in time.
double Seconds(const FILETIME& time) {
  ULARGE_INTEGER value;
  value.LowPart = time.dwLowDateTime;
  value.HighPart = time.dwHighDateTime;
  return value.QuadPart / 1e7;
}

double Now() {
  FILETIME now;
  ::GetSystemTimeAsFileTime(&now);
  return Seconds(now) - 11644473600.0;  // from 1601 to 1970
}

// Quotes one argument the way the C runtime splits command lines.
std::wstring Quote(const std::wstring& argument) {
  // An empty argument has to be quoted too, or it would vanish from the child's argument list.
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are special only before a quote: one backslash and a quote become three
    // backslashes and the quote, while the one in a\b stays single.
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  // The closing quote follows, so trailing backslashes are doubled to keep them from escaping it.
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_meter PROGRAM [ARGS...]\n");
    return 2;
  }
  std::wstring commandLine;
  for (int i = 1; i < argc; ++i) commandLine += (i > 1 ? L" " : L"") + Quote(argv[i]);

  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  // Only places the run on the calendar; wall comes from the performance counter, which clock
  // adjustments do not move.
  const double started = Now();
  LARGE_INTEGER frequency, begin, end;
  ::QueryPerformanceFrequency(&frequency);
  ::QueryPerformanceCounter(&begin);
  // CreateProcessW may write to the command line, hence the mutable buffer. Since argv[1] is also
  // passed as the application name, PATH is not searched.
  if (!::CreateProcessW(argv[1], &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
    std::fprintf(stderr, "bench_meter: cannot start %ls (error %lu)\n", argv[1], ::GetLastError());
    return 2;
  }
  const Tools::ProcessHandle thread(process.hThread);
  const Tools::ProcessHandle child(process.hProcess);
  ::WaitForSingleObject(child.Get(), INFINITE);
  ::QueryPerformanceCounter(&end);
  const double ended = Now();

  // The totals are final only after the wait, and the open handle keeps them readable. Processes
  // the child itself started are not counted.
  FILETIME creation, exit, kernel, user;
  ::GetProcessTimes(child.Get(), &creation, &exit, &kernel, &user);
  PROCESS_MEMORY_COUNTERS memory = {};
  memory.cb = sizeof memory;
  ::GetProcessMemoryInfo(child.Get(), &memory, sizeof memory);
  DWORD code = 0;
  ::GetExitCodeProcess(child.Get(), &code);

  std::printf("meter wall=%.6f user=%.6f kernel=%.6f peak_ws=%lu exit=%lu started=%.6f ended=%.6f\n",
              double(end.QuadPart - begin.QuadPart) / frequency.QuadPart, Seconds(user),
              Seconds(kernel), static_cast<unsigned long>(memory.PeakWorkingSetSize), code, started,
              ended);
  // The child's own exit code appears only in the printed line; 2 means nothing was measured.
  return 0;
}
