#pragma once
// Shared by the tests of the pool, the services, the factory and the server
// connection: an observer whose end can be waited for, the number of threads
// in this process, and a fixture that ends the library's process-wide
// objects after every test, under a deadlock watchdog.

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#include <tlhelp32.h>

#include "tools/HandleTypes.h"
#else
#include <dirent.h>
#endif

#include "RecordingObserver.h"
#include "download_services/EndDownloads.h"
#include "support/Watchdog.h"
#include "tools/Platform.h"

// A recording observer that also notes the thread of each notification and
// lets the test wait for the end. Read its records once the end has come,
// or once the transfer is released.
class WaitingObserver : public RecordingObserver {
 public:
  bool Notify(const hftp::IDataAccessor* data, const hftp::IDownloadStatus* status) override {
    std::lock_guard<std::mutex> lock(mutex_);
    threads.insert(Tools::Platform::CurrentThreadId());
    const bool more = RecordingObserver::Notify(data, status);
    if (status->GetStatus() != hftp::Data || !more) {
      ended_ = true;
      changed_.notify_all();
    } else if (body.size() >= awaitedBytes_) {
      changed_.notify_all();
    }
    return more;
  }

  // Whether the end (or a refused block) came within the limit.
  bool WaitForEnd(std::chrono::seconds limit = std::chrono::seconds(30)) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, limit, [this] { return ended_; });
  }

  // Whether that many body bytes came within the limit.
  bool WaitForBytes(std::size_t bytes, std::chrono::seconds limit = std::chrono::seconds(30)) {
    std::unique_lock<std::mutex> lock(mutex_);
    awaitedBytes_ = bytes;
    return changed_.wait_for(lock, limit, [this, bytes] {
      return body.size() >= bytes || ended_;
    }) && body.size() >= bytes;
  }

  std::vector<hftp::TransferStatus> EndsNow() {
    std::lock_guard<std::mutex> lock(mutex_);
    return Ends();
  }

  std::set<Tools::Platform::ThreadId> threads;

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool ended_ = false;
  std::size_t awaitedBytes_ = static_cast<std::size_t>(-1);
};

inline boost::shared_ptr<WaitingObserver> NewWaitingObserver() {
  return boost::make_shared<WaitingObserver>();
}

// Threads of this process, as the system lists them.
inline int ProcessThreadCount() {
  int count = 0;
#ifdef _WIN32
  // The snapshot holds every thread of the system; ours are those of our id.
  const Tools::FileHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
  if (!snapshot) return -1;
  THREADENTRY32 entry = {};
  entry.dwSize = sizeof(entry);
  for (BOOL more = ::Thread32First(snapshot.Get(), &entry); more;
       more = ::Thread32Next(snapshot.Get(), &entry)) {
    if (entry.th32OwnerProcessID == ::GetCurrentProcessId()) ++count;
  }
#else
  DIR* tasks = ::opendir("/proc/self/task");
  if (!tasks) return -1;
  while (const dirent* task = ::readdir(tasks)) {
    if (task->d_name[0] != '.') ++count;
  }
  ::closedir(tasks);
#endif
  return count;
}

// Waits until a thread that nobody joins has ended, where the system lets
// a test wait for that; elsewhere it returns at once.
inline void WaitForThreadEnd(Tools::Platform::ThreadId id) {
#ifdef _WIN32
  const Tools::ProcessHandle thread(::OpenThread(SYNCHRONIZE, FALSE, id));
  if (thread) ::WaitForSingleObject(thread.Get(), INFINITE);
#else
  (void)id;
#endif
}

// Every test starts and ends without a services manager or shared worker.
class TransferTest : public ::testing::Test {
 protected:
  void TearDown() override { EndProcessWideObjects(); }

  // Also ends the shared worker before it returns, once the jobs queued
  // there (the releases of server-connection requests) have run.
  static void EndProcessWideObjects() { hftp::EndDownloads(); }

  Watchdog watchdog_{std::chrono::seconds(120)};
};
