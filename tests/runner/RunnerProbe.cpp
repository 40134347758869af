// A program for the tests of the test runner (scripts/wine-exec.sh): one
// test that passes, and disabled ones that end the program before
// GoogleTest writes its report, as a crash under Wine may.

#include <gtest/gtest.h>

#include <windows.h>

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

}  // namespace
