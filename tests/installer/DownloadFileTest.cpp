// The download driver against a scripted stand-in for the download library:
// what it starts, when it stops watching, what it releases and in which
// order, and what is left at the path.

#include "download_services/DataChunk.h"
#include "installer/DownloadFile.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

boost::shared_ptr<hftp::IService> StartThatThrows(const std::wstring&,
                                                  const boost::shared_ptr<hftp::IObserver>&) {
  throw std::runtime_error("no transfer");
}

const std::wstring Target = L"driven.bin";

bool Exists(const std::wstring& path) {
  return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void Send(const boost::shared_ptr<hftp::IObserver>& observer, hftp::TransferStatus status,
          const std::string& data = std::string(), std::int64_t total = 0) {
  hftp::DataChunk chunk(data.empty() ? nullptr : data.data(),
                        static_cast<std::uint32_t>(data.size()), status, total);
  observer->Notify(&chunk, &chunk);
}

// Like a pooled transfer: releasing it while it runs tells its observer Cancelled.
class ScriptedService : public hftp::IService {
 public:
  ScriptedService(boost::shared_ptr<hftp::IObserver> observer, bool ended,
                  std::vector<std::string>& log)
      : observer_(observer), ended_(ended), log_(log) {}
  ~ScriptedService() override {
    if (!ended_) Send(observer_, hftp::Cancelled);
    log_.push_back("service released");
  }

 private:
  boost::shared_ptr<hftp::IObserver> observer_;
  bool ended_;
  std::vector<std::string>& log_;
};

class Driver : public ::testing::Test {
 protected:
  void TearDown() override { ::DeleteFileW(Target.c_str()); }

  // Services whose transfer plays script on the observer as it starts;
  // ended says whether the script brings the transfer to its end.
  DownloadServices Scripted(std::function<void(const boost::shared_ptr<hftp::IObserver>&)> script,
                            bool ended) {
    DownloadServices services;
    services.startGet = [this, script, ended](const std::wstring& url,
                                              const boost::shared_ptr<hftp::IObserver>& observer) {
      log.push_back("start " + std::string(url.begin(), url.end()));
      script(observer);
      return boost::shared_ptr<hftp::IService>(new ScriptedService(observer, ended, log));
    };
    services.isConnected = [this] {
      ++networkChecks;
      return connected;
    };
    services.teardown = [this] { log.push_back("teardown"); };
    services.watchMilliseconds = 10;
    return services;
  }

  bool Run(const DownloadRequest& request, const DownloadServices& services) {
    return DownloadFile(request, percent, nullptr, services);
  }

  std::vector<std::string> log;
  std::atomic<std::int32_t> percent{0};
  bool connected = true;
  int networkChecks = 0;
};

TEST_F(Driver, CompletedDownloadIsKeptAndEverythingReleasedBeforeTeardown) {
  const DownloadServices services = Scripted(
      [](const boost::shared_ptr<hftp::IObserver>& observer) {
        Send(observer, hftp::Data, "0123456789", 10);
        Send(observer, hftp::Completed, "", 10);
      },
      true);
  EXPECT_TRUE(Run({L"http://host/file", Target}, services));
  EXPECT_TRUE(Exists(Target));
  EXPECT_EQ(100, percent.load());
  EXPECT_EQ((std::vector<std::string>{"start http://host/file", "service released", "teardown"}),
            log);
}

TEST_F(Driver, NetworkLossCancelsAndLeavesNoPartialFile) {
  connected = false;
  const DownloadServices services = Scripted(
      [](const boost::shared_ptr<hftp::IObserver>& observer) {
        Send(observer, hftp::Data, "01234", 10);
      },
      false);
  EXPECT_FALSE(Run({L"http://host/file", Target}, services));
  EXPECT_FALSE(Exists(Target)) << "the cancelled transfer's file is deleted";
  EXPECT_EQ(1, networkChecks);
  EXPECT_EQ((std::vector<std::string>{"start http://host/file", "service released", "teardown"}),
            log);
}

TEST_F(Driver, WatchesUntilTheTransferEnds) {
  // The transfer ends on another thread while the driver watches.
  HANDLE started = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  boost::shared_ptr<hftp::IObserver> held;
  const DownloadServices services = Scripted(
      [&](const boost::shared_ptr<hftp::IObserver>& observer) {
        held = observer;
        ::SetEvent(started);
      },
      true);
  std::thread transfer([&] {
    ::WaitForSingleObject(started, INFINITE);
    Send(held, hftp::Data, "abc", 3);
    Send(held, hftp::Completed, "", 3);
    held.reset();
  });
  EXPECT_TRUE(Run({L"http://host/file", Target}, services));
  transfer.join();
  ::CloseHandle(started);
}

TEST_F(Driver, EndsWithoutATransfer) {
  struct {
    const char* name;
    DownloadRequest request;
    std::function<void(const boost::shared_ptr<hftp::IObserver>&)> script;
    std::vector<std::string> log;
  } cases[] = {
      {"empty url", {L"", Target}, nullptr, {"teardown"}},
      {"empty path", {L"http://host/file", L""}, nullptr, {"teardown"}},
      {"failure",
       {L"http://host/file", Target},
       [](const boost::shared_ptr<hftp::IObserver>& observer) { Send(observer, hftp::NotFound); },
       {"start http://host/file", "service released", "teardown"}},
  };
  for (auto& c : cases) {
    log.clear();
    std::ofstream(Target.c_str()) << "existing";
    EXPECT_FALSE(Run(c.request, Scripted(c.script, true))) << c.name;
    EXPECT_EQ(c.log, log) << c.name;
  }
  EXPECT_FALSE(Exists(Target)) << "the failed download deleted what stood at the path";
}

TEST_F(Driver, TeardownRunsWhenStartingThrows) {
  DownloadServices services = Scripted(nullptr, true);
  services.startGet = &StartThatThrows;
  EXPECT_THROW(Run({L"http://host/file", Target}, services), std::runtime_error);
  EXPECT_EQ(std::vector<std::string>{"teardown"}, log);
}

}  // namespace
