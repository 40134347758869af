// A program for the tests of the test runner (scripts/wine-exec.sh): one
// test that passes, disabled ones that end the program before GoogleTest
// writes its report, as a crash under Wine may, and ones that leave a child
// running after the program ends, as Wine's desktop process may be.

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

TEST(RunnerProbe, Passes) { SUCCEED(); }

// Status 0, no report.
TEST(RunnerProbe, DISABLED_EndsEarly) { ::ExitProcess(0); }

volatile int bottom = -1;  // never reached

int Deeper(int depth) {
  volatile char frame[4096];
  frame[0] = static_cast<char>(depth);
  if (depth == bottom) return 0;
  return Deeper(depth + 1) + frame[0];
}

TEST(RunnerProbe, DISABLED_OverflowsItsStack) { EXPECT_NE(0, Deeper(0)); }

// The child waits until it is released, or a minute has passed.
const wchar_t Release[] = L"ardentwick-runner-probe-release";
const wchar_t Ready[] = L"ardentwick-runner-probe-ready";

// Starts a copy of this program, which inherits its standard handles, and
// ends once the copy holds the release event.
TEST(RunnerProbe, DISABLED_LeavesAChildRunning) {
  HANDLE release = ::CreateEventW(nullptr, TRUE, FALSE, Release);
  HANDLE ready = ::CreateEventW(nullptr, TRUE, FALSE, Ready);
  ASSERT_TRUE(release && ready);
  wchar_t self[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring line =
      L"\"" + std::wstring(self) +
      L"\" --gtest_also_run_disabled_tests --gtest_filter=RunnerProbe.DISABLED_Lingers";
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  ASSERT_TRUE(::CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                               &startup, &info));
  ::CloseHandle(info.hThread);
  ::CloseHandle(info.hProcess);
  EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(ready, 30000));
  ::CloseHandle(ready);
  ::CloseHandle(release);
}

TEST(RunnerProbe, DISABLED_Lingers) {
  HANDLE release = ::OpenEventW(SYNCHRONIZE, FALSE, Release);
  HANDLE ready = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, Ready);
  ASSERT_TRUE(release && ready);
  ::SetEvent(ready);
  ::CloseHandle(ready);
  ::WaitForSingleObject(release, 60000);
  ::CloseHandle(release);
}

// Passes only while the child still waits.
TEST(RunnerProbe, DISABLED_ReleasesTheChild) {
  HANDLE release = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, Release);
  ASSERT_TRUE(release) << "the child had ended";
  ::SetEvent(release);
  ::CloseHandle(release);
}

}  // namespace
