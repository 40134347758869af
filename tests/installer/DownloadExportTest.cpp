// HTTPDownload end to end: the real DLL, its progress window under the
// test run's display, and the loopback test server, whose body byte i is
// i % 251. Every test has a watchdog.

#include "installer/DownloadRequest.h"
#include "support/DialogWatch.h"
#include "support/InstallerHost.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <tlhelp32.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace {

const char Target[] = "download.bin";
const UINT Marker = WM_APP + 9;

std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
void WriteFile(const char* path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
bool Exists(const char* path) { return ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// Where the first mismatch with the server's pattern is, or npos.
std::size_t PatternMismatch(const std::string& body) {
  for (std::size_t i = 0; i < body.size(); ++i)
    if (static_cast<unsigned char>(body[i]) != i % 251) return i;
  return std::string::npos;
}

int ThreadsOfThisProcess() {
  const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  THREADENTRY32 entry = {};
  entry.dwSize = sizeof entry;
  int count = 0;
  for (BOOL more = ::Thread32First(snapshot, &entry); more; more = ::Thread32Next(snapshot, &entry))
    count += entry.th32OwnerProcessID == ::GetCurrentProcessId() ? 1 : 0;
  ::CloseHandle(snapshot);
  return count;
}

class HttpDownloadExport : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* value = std::getenv("ARDENTWICK_TEST_PORT");
    ASSERT_TRUE(value) << "needs the test server";
    port = value;
    ::DeleteFileA(Target);
  }
  void TearDown() override { ::DeleteFileA(Target); }

  std::string Url(const std::string& pathAndQuery) const { return "http://127.0.0.1:" + port + pathAndQuery; }
  int Download(const std::string& url, const char* path = Target) { return download(url.c_str(), path); }

  Watchdog watchdog{std::chrono::seconds(120)};
  InstallerHost host;
  InstallerHost::DownloadExport* download = host.Export<InstallerHost::DownloadExport>("HTTPDownload");
  std::string port;
};

TEST_F(HttpDownloadExport, ArrivesByteForByteSoonAfterItsLastByte) {
  DialogWatch watch;
  DWORD lastProgress = 0;
  watch.onMessage = [&](const MSG& message) {
    if (message.message == WM_DOWNLOAD_PROGRESS) lastProgress = ::GetTickCount();
  };
  const int size = 3000000;
  EXPECT_EQ(1, Download(Url("/data?n=" + std::to_string(size))));
  const DWORD returned = ::GetTickCount();
  const std::string body = ReadFile(Target);
  EXPECT_EQ(static_cast<std::size_t>(size), body.size());
  EXPECT_EQ(std::string::npos, PatternMismatch(body));
  ASSERT_NE(0u, lastProgress) << "the window heard of the progress";
  // The driver looks every 2000 ms; the teardown comes on top.
  EXPECT_LT(returned - lastProgress, 2600u);
}

TEST_F(HttpDownloadExport, OutcomesAtThePath) {
  struct {
    const char* name;
    std::string url;
    const char* path;
    const char* before;  // file at the path beforehand
    int result;
    const char* after;   // file afterwards, or null for none
  } cases[] = {
      {"404 deletes what stood there", Url("/data?status=404&n=100"), Target, "old", 0, nullptr},
      {"500 leaves no file", Url("/data?status=500&n=100"), Target, nullptr, 0, nullptr},
      {"an empty body leaves the path as it was", Url("/data?n=0"), Target, "old", 1, "old"},
      {"an empty body creates nothing", Url("/data?n=0"), Target, nullptr, 1, nullptr},
      {"a missing directory", Url("/data?n=1000"), "no such folder\\download.bin", nullptr, 0, nullptr},
      {"an empty URL", "", Target, nullptr, 0, nullptr},
      {"a cut reply deletes its partial file", Url("/data?n=100000&cut=50000"), Target, nullptr, 0, nullptr},
  };
  for (const auto& c : cases) {
    ::DeleteFileA(Target);
    if (c.before) WriteFile(Target, c.before);
    EXPECT_EQ(c.result, Download(c.url, c.path)) << c.name;
    if (c.after)
      EXPECT_EQ(c.after, ReadFile(Target)) << c.name;
    else
      EXPECT_FALSE(Exists(c.path)) << c.name;
  }
}

TEST_F(HttpDownloadExport, NullArgumentsShowNoWindow) {
  DialogWatch watch;
  EXPECT_EQ(0, download(nullptr, Target));
  EXPECT_EQ(0, download(Url("/data").c_str(), nullptr));
  EXPECT_FALSE(watch.SawDialog());
}

TEST_F(HttpDownloadExport, TwoInARowLeaveNoLibraryThreadBehind) {
  const int before = ThreadsOfThisProcess();
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(1, Download(Url("/data?n=200000"))) << i;
    EXPECT_EQ(before, ThreadsOfThisProcess()) << "after download " << i;
  }
}

TEST_F(HttpDownloadExport, WhileItRunsTheFileIsLockedAndTheWindowStaysOpen) {
  DialogWatch watch;
  HANDLE progressed = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE markerSeen = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  watch.onMessage = [&](const MSG& message) {
    if (message.message == WM_DOWNLOAD_PROGRESS) ::SetEvent(progressed);
    if (message.message == Marker) ::SetEvent(markerSeen);
  };
  DWORD sharingError = 0;
  bool open = false, greyed = false;
  std::thread user([&] {
    const HWND dialog = watch.WaitForDialog(20000);
    if (!dialog || ::WaitForSingleObject(progressed, 20000) != WAIT_OBJECT_0) return;
    const UINT state = ::GetMenuState(::GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND);
    greyed = state != static_cast<UINT>(-1) && (state & MF_GRAYED);
    // The observer made the file before it first posted.
    const HANDLE other = ::CreateFileA(Target, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
    sharingError = other == INVALID_HANDLE_VALUE ? ::GetLastError() : 0;
    if (other != INVALID_HANDLE_VALUE) ::CloseHandle(other);
    ::PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    ::PostMessageW(dialog, WM_SYSKEYDOWN, VK_F4, 0x20000001);  // Alt+F4
    ::PostMessageW(dialog, WM_CLOSE, 0, 0);
    ::PostMessageW(dialog, Marker, 0, 0);
    open = ::WaitForSingleObject(markerSeen, 20000) == WAIT_OBJECT_0 && ::IsWindowVisible(dialog);
  });
  // 400 kB at 200 kB/s.
  EXPECT_EQ(1, Download(Url("/data?n=400000&rate=200000")));
  user.join();
  ::CloseHandle(progressed);
  ::CloseHandle(markerSeen);
  EXPECT_TRUE(greyed);
  EXPECT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), sharingError);
  EXPECT_TRUE(open) << "closing is ignored while the download runs";
  EXPECT_EQ(400000u, ReadFile(Target).size());
}

// Run in a network namespace that has only a loopback interface, which the
// system does not count as a connection.
TEST_F(HttpDownloadExport, NoNetworkReturnsZeroAndLeavesNoFile) {
  if (!std::getenv("ARDENTWICK_NO_NETWORK")) GTEST_SKIP() << "runs only in a loopback-only namespace";
  WriteFile(Target, "old");
  EXPECT_EQ(0, Download(Url("/data?n=400000&rate=100000")));
  EXPECT_FALSE(Exists(Target));
}

}  // namespace
