// HTTPDownload end to end: the real DLL, its progress window under the
// test run's display, and the loopback test server, whose body byte i is
// i % 251. Every test has a watchdog.

#include "installer/ProgressMessage.h"
#include "support/DialogWatch.h"
#include "support/InstallerHost.h"
#include "support/RawReply.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

namespace {

const char Target[] = "download.bin";
const UINT Marker = WM_APP + 9;

std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
void WriteFile(const char* path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}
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

// Handles of this process, from the system's list of all handles (Wine's
// GetProcessHandleCount answers 0); -1 when the list cannot be had.
int HandlesOfThisProcess() {
  struct Entry {
    ULONG process;
    UCHAR type, flags;
    USHORT value;
    PVOID object;
    ACCESS_MASK access;
  };
  typedef LONG(WINAPI * Query)(ULONG, PVOID, ULONG, PULONG);
  const Query query = reinterpret_cast<Query>(reinterpret_cast<void (*)()>(
      ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
  const ULONG SystemHandleInformation = 16;
  const LONG InfoLengthMismatch = static_cast<LONG>(0xC0000004);
  std::string buffer(1 << 16, '\0');
  for (;;) {
    ULONG needed = 0;
    const LONG status =
        query(SystemHandleInformation, &buffer[0], static_cast<ULONG>(buffer.size()), &needed);
    if (status == InfoLengthMismatch) {
      buffer.resize(std::max<std::size_t>(buffer.size() * 2, needed + 4096));
      continue;
    }
    if (status != 0) return -1;
    break;
  }
  const ULONG count = *reinterpret_cast<const ULONG*>(buffer.data());
  const Entry* entries = reinterpret_cast<const Entry*>(buffer.data() + sizeof(ULONG_PTR));
  int ours = 0;
  for (ULONG i = 0; i < count; ++i) ours += entries[i].process == ::GetCurrentProcessId() ? 1 : 0;
  return ours;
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

  std::string Url(const std::string& pathAndQuery) const {
    return "http://127.0.0.1:" + port + pathAndQuery;
  }
  int Download(const std::string& url, const char* path = Target) {
    return download(url.c_str(), path);
  }

  Watchdog watchdog{std::chrono::seconds(120)};
  InstallerHost host;
  InstallerHost::DownloadExport* download =
      host.Export<InstallerHost::DownloadExport>("HTTPDownload");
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
  const std::string cutHeaders = "/raw?bytes=HTTP/1.1%20200%20OK%0D%0AContent-Le";
  struct {
    const char* name;
    std::string url;
    const char* path;
    const char* before;  // file at the path beforehand
    int result;
    int bytes;  // the server's pattern at the path afterwards, or -1 for no file
  } cases[] = {
      {"404 deletes what stood there", Url("/data?status=404&n=100"), Target, "old", 0, -1},
      {"500 leaves no file", Url("/data?status=500&n=100"), Target, nullptr, 0, -1},
      {"an empty 200 replaces what stood there", Url("/data?n=0"), Target, "old", 1, 0},
      {"an empty 200 leaves an empty file", Url("/data?n=0"), Target, nullptr, 1, 0},
      {"204 replaces what stood there", Url("/data?status=204&n=0"), Target, "old", 1, 0},
      {"a missing directory", Url("/data?n=1000"), "no such folder\\download.bin", nullptr, 0, -1},
      {"an empty URL", "", Target, nullptr, 0, -1},
      {"a cut reply deletes its partial file", Url("/data?n=100000&cut=50000"), Target, nullptr, 0,
       -1},
      {"a reply cut inside its headers", Url(cutHeaders), Target, "old", 0, -1},
      {"Connection: CLOSE keeps the body", Url("/data?n=3000&close=CLOSE"), Target, "old", 1, 3000},
      {"Connection: CLOSE inside another header",
       Url("/data?n=3000&hdr=X-Note:%20Connection:%20CLOSE"), Target, nullptr, 1, 3000},
      {"302 without Location", Url("/data?status=302&n=500"), Target, "old", 0, -1},
      {"300 without Location", Url("/data?status=300&n=500"), Target, nullptr, 0, -1},
      {"ten redirects", Url("/redirect?hops=10&n=5000"), Target, nullptr, 1, 5000},
      {"eleven redirects", Url("/redirect?hops=11&n=5000"), Target, "old", 0, -1},
      {"Basic credentials in the URL",
       "http://someone:secret@127.0.0.1:" + port + "/auth?user=someone&pass=secret&n=2000", Target,
       nullptr, 1, 2000},
      {"a host name", "http://localhost:" + port + "/data?n=2000", Target, nullptr, 1, 2000},
      {"a trickle of 1 KiB/s", Url("/data?n=3000&rate=1024"), Target, nullptr, 1, 3000},
      {"a redirect, then a reply cut inside its headers",
       Url("/redirect?to=/raw&" + cutHeaders.substr(5)), Target, "old", 0, -1},
      {"a gzip reply to our identity request", Url("/data?n=1000&gzip=1"), Target, "old", 0, -1},
      {"Content-Length 100000, then 50000", Url("/data?n=100000&hdr=Content-Length:%2050000"),
       Target, "old", 0, -1},
      {"Content-Length 50000, then 100000",
       Url("/data?n=100000&length=50000&hdr=Content-Length:%20100000"), Target, nullptr, 0, -1},
      {"Content-Length 100000, 50000", Url("/data?n=100000&length=100000,%2050000"), Target, "old",
       0, -1},
      {"the same Content-Length twice", Url("/data?n=100000&hdr=Content-Length:%20100000"), Target,
       "old", 1, 100000},
      {"Content-Length 100000, 100000", Url("/data?n=100000&length=100000,%20100000"), Target,
       nullptr, 1, 100000},
      {"an unasked 206 of half the resource",
       Url("/data?n=100000&status=206&hdr=Content-Range:%20bytes%200-99999/200000"), Target, "old",
       0, -1},
      // Their lengths match their totals: only the ranges themselves tell.
      {"an unasked 206 starting past 0",
       Url("/data?n=10000&status=206&hdr=Content-Range:%20bytes%205000-9999/10000"), Target, "old",
       0, -1},
      {"an unasked 206 ending short of its total",
       Url("/data?n=10000&status=206&hdr=Content-Range:%20bytes%200-4999/10000"), Target, "old", 0,
       -1},
      {"an unasked 206 of the whole resource",
       Url("/data?n=100000&status=206&hdr=Content-Range:%20bytes%200-99999/100000"), Target, "old",
       1, 100000},
  };
  for (const auto& c : cases) {
    ::DeleteFileA(Target);
    if (c.before) WriteFile(Target, c.before);
    EXPECT_EQ(c.result, Download(c.url, c.path)) << c.name;
    EXPECT_EQ(c.bytes >= 0, Exists(c.path)) << c.name;
    if (c.bytes < 0) continue;
    const std::string body = ReadFile(c.path);
    EXPECT_EQ(static_cast<std::size_t>(c.bytes), body.size()) << c.name;
    EXPECT_EQ(std::string::npos, PatternMismatch(body)) << c.name;
  }
}

// Byte-exact replies, each sent as given before the server closes: a reply
// whose framing or range cannot be trusted gives 0 and deletes the old file
// at the path; sound ones give 1 and exactly their body.
TEST_F(HttpDownloadExport, RawRepliesAtThePath) {
  using RawReply::Chunked;
  using RawReply::Pattern;
  const std::string ok = "HTTP/1.1 200 OK\r\n", partial = "HTTP/1.1 206 Partial Content\r\n";
  const std::string chunked = "Transfer-Encoding: chunked\r\n";
  struct {
    const char* name;
    std::string reply;
    int result;
    int bytes;  // the server's pattern at the path afterwards, or -1 for no file
  } cases[] = {
      {"a line like a status line in an unasked half",
       partial +
           "Content-Range: bytes 0-499/1000\r\nContent-Length: 500\r\nHTTP/1.1 200 OK: x\r\n" +
           "\r\n" + Pattern(500),
       0, -1},
      {"a line like a status line in a 301 without Location",
       "HTTP/1.1 301 Moved Permanently\r\nHTTP/1.1 200 OK: x\r\nContent-Length: 500\r\n\r\n" +
           Pattern(500),
       0, -1},
      {"a line like a status line between two lengths",
       ok + "Content-Length: 500\r\nHTTP/1.1 200 OK: x\r\nContent-Length: 1000\r\n\r\n" +
           Pattern(1000),
       0, -1},
      {"CR CR LF after a 206's status line",
       partial + "\r\r\nContent-Range: bytes 0-999/1000\r\nContent-Length: 1000\r\n\r\n" +
           Pattern(1000),
       0, -1},
      {"a 404 whose status line names http in lower case",
       "http/1.1 404 Not Found\r\nContent-Length: 1000\r\n\r\n" + Pattern(1000), 0, -1},
      {"Content-Length: 10 00", ok + "Content-Length: 10 00\r\n\r\n" + Pattern(1000), 0, -1},
      {"Content-Length: 500;1000", ok + "Content-Length: 500;1000\r\n\r\n" + Pattern(1000), 0, -1},
      {"Content-Length: 0x3e8", ok + "Content-Length: 0x3e8\r\n\r\n" + Pattern(1000), 0, -1},
      {"a length past 2^63-1, then 0",
       ok + "Content-Length: 99999999999999999999\r\nContent-Length: 0\r\n\r\n", 0, -1},
      {"a length of 2^63 with a short body",
       ok + "Content-Length: 9223372036854775808\r\n\r\n" + Pattern(100), 0, -1},
      {"chunked twice", ok + chunked + chunked + "\r\n" + Chunked(Chunked(Pattern(1000), 300), 500),
       0, -1},
      {"an unasked 206 to 2^63-1",
       partial + "Content-Range: bytes 0-9223372036854775807/*\r\n\r\n" + Pattern(1000), 0, -1},
      {"CR CR LF ending the headers", ok + "Content-Length: 1000\r\n\r\r\n" + Pattern(1000), 1,
       1000},
      {"a list of equal lengths", ok + "Content-Length: 1000, 1000\r\n\r\n" + Pattern(1000), 1,
       1000},
      {"leading zeros", ok + "Content-Length: 0001000\r\n\r\n" + Pattern(1000), 1, 1000},
      {"white space around the length", ok + "Content-Length: \t1000 \t\r\n\r\n" + Pattern(1000), 1,
       1000},
      {"Content-Length with chunked",
       ok + "Content-Length: 1000\r\n" + chunked + "\r\n" + Chunked(Pattern(3000), 700), 1, 3000},
      {"HTTP/1.0 to the close", "HTTP/1.0 200 OK\r\n\r\n" + Pattern(3000), 1, 3000},
      {"interim replies before the reply",
       "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </a>\r\n\r\n" + ok +
           "Content-Length: 1000\r\n\r\n" + Pattern(1000),
       1, 1000},
      {"trailers after the body",
       ok + "Content-Length: 1000\r\n" + chunked + "\r\n" +
           Chunked(Pattern(1000), 300, "HTTP/1.1 404 Not Found: x\r\nContent-Length: 5\r\n"),
       1, 1000},
  };
  for (const auto& c : cases) {
    WriteFile(Target, "old");
    EXPECT_EQ(c.result, Download(Url(RawReply::PathAndQuery(c.reply)))) << c.name;
    EXPECT_EQ(c.bytes >= 0, Exists(Target)) << c.name;
    if (c.bytes < 0) continue;
    const std::string body = ReadFile(Target);
    EXPECT_EQ(static_cast<std::size_t>(c.bytes), body.size()) << c.name;
    EXPECT_EQ(std::string::npos, PatternMismatch(body)) << c.name;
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

// The installer's thread may load, use and unload the DLL many times.
TEST(HttpDownloadEndurance, LoadDownloadUnloadTwentyTimesLeavesHandlesAndThreadsFlat) {
  Watchdog watchdog{std::chrono::seconds(180)};
  const char* port = std::getenv("ARDENTWICK_TEST_PORT");
  ASSERT_TRUE(port) << "needs the test server";
  const std::string url = std::string("http://127.0.0.1:") + port + "/data?n=20000";
  int handles = 0, threads = 0;
  for (int round = 0; round < 20; ++round) {
    // Odd rounds download on a thread that is still alive when the DLL goes.
    int result = 0;
    auto host = std::make_unique<InstallerHost>();
    const auto download = host->Export<InstallerHost::DownloadExport>("HTTPDownload");
    if (round % 2 == 0) {
      result = download(url.c_str(), Target);
      host.reset();
    } else {
      const HANDLE done = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
      const HANDLE unloaded = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
      std::thread caller([&] {
        result = download(url.c_str(), Target);
        ::SetEvent(done);
        ::WaitForSingleObject(unloaded, INFINITE);
      });
      ::WaitForSingleObject(done, INFINITE);
      host.reset();
      ::SetEvent(unloaded);
      caller.join();
      ::CloseHandle(done);
      ::CloseHandle(unloaded);
    }
    ASSERT_EQ(1, result) << round;
    ::DeleteFileA(Target);
    // The first round of each kind may load system DLLs that stay.
    if (round == 1) {
      handles = HandlesOfThisProcess();
      threads = ThreadsOfThisProcess();
      ASSERT_GT(handles, 0) << "the system's handle list is not available";
    } else if (round > 1) {
      EXPECT_EQ(threads, ThreadsOfThisProcess()) << "after round " << round;
    }
  }
  // The system may open a handle of its own once, at any time; a handle
  // lost each round would show as 18.
  EXPECT_LE(HandlesOfThisProcess() - handles, 2) << "handles grew over 18 rounds";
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
    const HANDLE other =
        ::CreateFileA(Target, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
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

// HTTPDownload serves one call at a time: a call that ends tears down the
// shared transfer pool, and a download running on another thread then ends
// with 0 and leaves nothing at its path.
TEST_F(HttpDownloadExport, ACallThatEndsEndsOneRunningOnAnotherThreadWithZero) {
  const char other[] = "other.bin";
  WriteFile(other, "old");
  const HANDLE progressed = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  int otherResult = -1;
  std::thread otherCall([&] {
    DialogWatch watch;
    watch.onMessage = [&](const MSG& message) {
      if (message.message == WM_DOWNLOAD_PROGRESS) ::SetEvent(progressed);
    };
    // 20 s of body: far longer than the call below.
    otherResult = Download(Url("/data?n=400000&rate=20000"), other);
  });
  EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(progressed, 20000));
  EXPECT_EQ(1, Download(Url("/data?n=1000")));
  otherCall.join();
  ::CloseHandle(progressed);
  EXPECT_EQ(0, otherResult);
  EXPECT_FALSE(Exists(other));
  EXPECT_EQ(1000u, ReadFile(Target).size());
  ::DeleteFileA(other);
}

// Run in a network namespace that has only a loopback interface, which the
// system does not count as a connection.
TEST_F(HttpDownloadExport, NoNetworkReturnsZeroAndLeavesNoFile) {
  if (!std::getenv("ARDENTWICK_NO_NETWORK"))
    GTEST_SKIP() << "runs only in a loopback-only namespace";
  WriteFile(Target, "old");
  EXPECT_EQ(0, Download(Url("/data?n=400000&rate=100000")));
  EXPECT_FALSE(Exists(Target));
}

// Run where the network is there until the first name lookup reaches the
// namespace's resolver, which never answers it.
TEST(HttpDownloadLookup, NetworkLostWhileALookupHangsReturnsWithinTheWatchAndKeepsTheModule) {
  const char* log = std::getenv("ARDENTWICK_LOOKUP_LOG");
  if (!log) GTEST_SKIP() << "runs only where the network is lost on the first lookup";
  Watchdog watchdog{std::chrono::seconds(120)};
  const char* port = std::getenv("ARDENTWICK_TEST_PORT");
  ASSERT_TRUE(port) << "needs the test server";
  {
    InstallerHost host;
    const std::string url = std::string("http://127.0.0.1:") + port + "/data?n=1000";
    ASSERT_EQ(1, host.Export<InstallerHost::DownloadExport>("HTTPDownload")(url.c_str(), Target));
  }
  ::DeleteFileA(Target);
  EXPECT_FALSE(::GetModuleHandleA("Ardentwick.dll")) << "a finished transfer keeps nothing loaded";
  const std::string name = "lookup-hangs.example.com";
  DWORD took = 0;
  {
    InstallerHost host;
    const std::string url = "http://" + name + ":" + port + "/data?n=1000";
    const DWORD start = ::GetTickCount();
    EXPECT_EQ(0, host.Export<InstallerHost::DownloadExport>("HTTPDownload")(url.c_str(), Target));
    took = ::GetTickCount() - start;
  }
  EXPECT_EQ(name + "\n", ReadFile(log).substr(0, name.size() + 1))
      << "the lookup reached the resolver first";
  // One watch period plus the teardown; the lookup gives up after 20 s.
  EXPECT_LT(took, 4000u);
  EXPECT_FALSE(Exists(Target));
  // libcurl's resolver thread still waits in the module's code.
  EXPECT_TRUE(::GetModuleHandleA("Ardentwick.dll")) << "unloaded under a running lookup";
}

}  // namespace
