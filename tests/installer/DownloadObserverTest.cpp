// The download observer against the file on disk, its flags and the
// messages it posts, over sequences of notifications.

#include "download_services/DataChunk.h"
#include "installer/DownloadObserver.h"
#include "installer/ProgressMessage.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const std::wstring Target = L"target.bin";

std::string ReadFile(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
bool Exists(const std::wstring& path) {
  return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}
void WriteFile(const std::wstring& path, const std::string& text) {
  std::ofstream(path.c_str(), std::ios::binary) << text;
}

// A window that only counts the progress messages posted to it.
class ProgressSink {
 public:
  ProgressSink()
      : window_(::CreateWindowExW(0, L"Static", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                                  nullptr)) {}
  ~ProgressSink() { ::DestroyWindow(window_); }
  HWND Window() const { return window_; }
  int TakePosted() const {
    int count = 0;
    MSG message;
    while (::PeekMessageW(&message, window_, WM_DOWNLOAD_PROGRESS, WM_DOWNLOAD_PROGRESS, PM_REMOVE))
      ++count;
    return count;
  }

 private:
  HWND window_;
};

struct Step {
  std::int32_t status;
  std::string data;  // for status 0
  std::int64_t total;
  bool accepted;  // what Notify answers (for ends, whether it goes on)
};

struct Case {
  const char* name;
  const char* before;  // file at the path beforehand, or null
  std::vector<Step> steps;
  bool done;
  bool failed;
  const char* after;  // file at the path afterwards, or null for none
  std::int32_t percent;
  int posted;
};

class ObserverSequences : public ::testing::Test {
 protected:
  void TearDown() override { ::DeleteFileW(Target.c_str()); }
};

TEST_F(ObserverSequences, FileFlagsAndMessages) {
  const std::vector<Case> cases = {
      {"blocks then completed",
       nullptr,
       {{0, "abc", 10, true}, {0, "defg", 10, true}, {0, "hij", 10, true}, {2, "", 10, true}},
       true,
       false,
       "abcdefghij",
       100,
       3},
      {"replaces an existing file",
       "old contents that are longer",
       {{0, "new", 3, true}, {2, "", 3, true}},
       true,
       false,
       "new",
       100,
       1},
      {"no body replaces a file with an empty one",
       "old",
       {{2, "", 0, true}},
       true,
       false,
       "",
       0,
       0},
      {"no body creates an empty file", nullptr, {{2, "", 0, true}}, true, false, "", 0, 0},
      {"no body into a missing directory fails",
       nullptr,
       {{2, "", 0, false}},
       false,
       true,
       nullptr,
       0,
       0},
      {"size-only answer counts as done",
       nullptr,
       {{1, "", 500, true}},
       true,
       false,
       nullptr,
       0,
       0},
      {"404 deletes a file it did not create",
       "kept",
       {{11, "", 0, false}},
       false,
       true,
       nullptr,
       0,
       0},
      {"cancelled midway deletes the partial file",
       nullptr,
       {{0, "abc", 10, true}, {3, "", 10, false}},
       false,
       true,
       nullptr,
       30,
       1},
      {"every failure status deletes",
       nullptr,
       {{0, "abc", 10, true}, {9, "", 10, false}},
       false,
       true,
       nullptr,
       30,
       1},
      {"status 4 counts as a failure",
       nullptr,
       {{0, "abc", 10, true}, {4, "", 10, false}},
       false,
       true,
       nullptr,
       30,
       1},
      {"an unknown status counts as a failure",
       nullptr,
       {{0, "abc", 10, true}, {42, "", 10, false}},
       false,
       true,
       nullptr,
       30,
       1},
      {"negative status counts as a failure",
       "kept",
       {{-1, "", 0, false}},
       false,
       true,
       nullptr,
       0,
       0},
      {"no size keeps 0 and posts nothing",
       nullptr,
       {{0, "abc", 0, true}, {0, "def", 0, true}, {2, "", 0, true}},
       true,
       false,
       "abcdef",
       0,
       0},
      {"more than announced passes 100, shown once as full",
       nullptr,
       {{0, "abcd", 4, true}, {0, "ef", 4, true}, {2, "", 4, true}},
       true,
       false,
       "abcdef",
       150,
       1},
      {"data after the end is refused",
       nullptr,
       {{0, "ab", 2, true}, {2, "", 2, true}, {0, "cd", 2, false}},
       true,
       false,
       "ab",
       100,
       1},
      {"a second completion keeps the file",
       nullptr,
       {{0, "ab", 2, true}, {2, "", 2, true}, {2, "", 2, true}},
       true,
       false,
       "ab",
       100,
       1},
      {"a missing directory refuses the first block",
       nullptr,
       {{0, "abc", 3, false}},
       false,
       true,
       nullptr,
       0,
       0},
  };
  for (const Case& c : cases) {
    const std::wstring path = std::string(c.name).find("missing directory") != std::string::npos
                                  ? L"no such folder\\target.bin"
                                  : Target;
    ::DeleteFileW(Target.c_str());
    if (c.before) WriteFile(Target, c.before);

    ProgressSink sink;
    std::atomic<std::int32_t> percent(0);
    {
      DownloadObserver observer(path, percent, sink.Window());
      for (const Step& step : c.steps) {
        hftp::DataChunk chunk(step.status == 0 ? step.data.data() : nullptr,
                              static_cast<std::uint32_t>(step.data.size()),
                              static_cast<hftp::TransferStatus>(step.status), step.total);
        EXPECT_EQ(step.accepted, observer.Notify(&chunk, &chunk))
            << c.name << ", status " << step.status;
      }
      EXPECT_EQ(c.done, observer.IsDone()) << c.name;
      EXPECT_EQ(c.failed, observer.HasFailed()) << c.name;
    }
    EXPECT_EQ(c.after != nullptr, Exists(Target)) << c.name;
    if (c.after) {
      EXPECT_EQ(c.after, ReadFile(Target)) << c.name;
    }
    EXPECT_EQ(c.percent, percent.load()) << c.name;
    EXPECT_EQ(c.posted, sink.TakePosted()) << c.name;
  }
}

TEST_F(ObserverSequences, PostsOnlyWhenThePercentageMoves) {
  ProgressSink sink;
  std::atomic<std::int32_t> percent(0);
  DownloadObserver observer(Target, percent, sink.Window());
  const char byte = 'x';
  for (int i = 0; i < 20000; ++i) {
    hftp::DataChunk chunk(&byte, 1, hftp::Data, 10000);
    ASSERT_TRUE(observer.Notify(&chunk, &chunk));
  }
  EXPECT_EQ(200, percent.load());
  EXPECT_EQ(100, sink.TakePosted()) << "one post per visible step, none past full";
}

TEST_F(ObserverSequences, TargetIsNotShareableWhileOpen) {
  ProgressSink sink;
  std::atomic<std::int32_t> percent(0);
  DownloadObserver observer(Target, percent, sink.Window());
  hftp::DataChunk chunk("abc", 3, hftp::Data, 6);
  ASSERT_TRUE(observer.Notify(&chunk, &chunk));
  const HANDLE other = ::CreateFileW(Target.c_str(), GENERIC_READ,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(INVALID_HANDLE_VALUE, other);
  EXPECT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), ::GetLastError());
  if (other != INVALID_HANDLE_VALUE) ::CloseHandle(other);
}

TEST_F(ObserverSequences, FailedWriteRefusesTheBlockAndDeletes) {
  // A pipe whose reader goes away: the next write fails for real.
  const std::wstring pipe =
      L"\\\\.\\pipe\\ardentwick-observer-" + std::to_wstring(::GetCurrentProcessId());
  HANDLE reader = ::CreateNamedPipeW(pipe.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT,
                                     1, 4096, 4096, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, reader);
  ProgressSink sink;
  std::atomic<std::int32_t> percent(0);
  DownloadObserver observer(pipe, percent, sink.Window());
  hftp::DataChunk first("abc", 3, hftp::Data, 9);
  ASSERT_TRUE(observer.Notify(&first, &first)) << "the pipe takes the first block";
  ::CloseHandle(reader);
  hftp::DataChunk second("def", 3, hftp::Data, 9);
  EXPECT_FALSE(observer.Notify(&second, &second));
  EXPECT_TRUE(observer.HasFailed());
  EXPECT_FALSE(observer.IsDone());
  hftp::DataChunk end(nullptr, 0, hftp::Completed, 9);
  observer.Notify(&end, &end);
  EXPECT_FALSE(observer.IsDone()) << "a failed download never turns done";
}

// A write that reports success for half the block, as WriteFile may.
BOOL WINAPI WriteHalf(HANDLE file, LPCVOID bytes, DWORD count, LPDWORD written,
                      LPOVERLAPPED overlapped) {
  return ::WriteFile(file, bytes, count / 2, written, overlapped);
}

TEST_F(ObserverSequences, ShortWriteRefusesTheBlockAndDeletes) {
  ProgressSink sink;
  std::atomic<std::int32_t> percent(0);
  {
    DownloadObserver observer(Target, percent, sink.Window(), &WriteHalf);
    hftp::DataChunk block("abcdef", 6, hftp::Data, 6);
    EXPECT_FALSE(observer.Notify(&block, &block));
    EXPECT_TRUE(observer.HasFailed());
    hftp::DataChunk end(nullptr, 0, hftp::Completed, 6);
    observer.Notify(&end, &end);
    EXPECT_FALSE(observer.IsDone());
  }
  EXPECT_FALSE(Exists(Target)) << "a file of half the block is left: " << ReadFile(Target);
  EXPECT_EQ(0, percent.load());
}

TEST(DownloadPercentage, OfBytesWrittenAndTotalSize) {
  struct {
    std::uint64_t written;
    std::int64_t total;
    std::int64_t percent;
  } cases[] = {
      {123, 0, 0},                         // no size yet
      {123, -1, 0},                        // no usable size
      {5000000000ull, 10000000000ll, 50},  // past 32 bits
      {1, 3, 33},                          // truncated
      {15, 10, 150},                       // more than announced
      {10000000000ull, 10000000000ll, 100},
      {0xFFFFFFFFFFFFFFFFull, 0x7FFFFFFFFFFFFFFFll, 200},  // no wrap-around
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.percent, DownloadObserver::Percentage(c.written, c.total))
        << c.written << " of " << c.total;
}

}  // namespace
