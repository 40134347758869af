// Loner transfers: each on a thread of its own, released only once it has
// ended, waited for from outside and from its own notifications.

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "TransferFixtures.h"
#include "download_services/ProxyInfo.h"
#include "download_services/detail/LonerService.h"
#include "support/HttpTestServer.h"
#include "support/ThreadGate.h"

namespace {

using namespace hftp;

// Half a second of body at the server's pace.
std::string PacedUrl() {
  return HttpTestServer::Url("/data?n=40000&rate=80000", HttpTestServer::NewTag());
}

class LonerServiceTest : public TransferTest {};

TEST_F(LonerServiceTest, AReleaseWhileItRunsWaitsForItsOwnEnd) {
  auto first = NewWaitingObserver();
  auto second = NewWaitingObserver();
  {
    detail::LonerService one(PacedUrl(), first, ProxyInfo(), "", "", {});
    detail::LonerService two(PacedUrl(), second, ProxyInfo(), "", "", {});
    ASSERT_TRUE(first->WaitForBytes(1));
    ASSERT_TRUE(second->WaitForBytes(1));
  }
  for (const auto& observer : {first, second}) {
    EXPECT_EQ(observer->Ends(), std::vector<TransferStatus>{Completed});
    EXPECT_EQ(observer->body, HttpTestServer::Pattern(0, 40000));
    EXPECT_EQ(observer->threads.size(), 1u);
    EXPECT_EQ(observer->threads.count(Tools::Platform::CurrentThreadId()), 0u);
  }
  EXPECT_NE(*first->threads.begin(), *second->threads.begin()) << "two loners shared a thread";
}

TEST_F(LonerServiceTest, WaitForCompletionReturnsAfterTheLastNotification) {
  auto observer = NewWaitingObserver();
  detail::LonerService service(PacedUrl(), observer, ProxyInfo(), "", "", {});
  service.WaitForCompletion();
  EXPECT_EQ(observer->EndsNow(), std::vector<TransferStatus>{Completed});
  EXPECT_EQ(observer->body.size(), 40000u);
  service.WaitForCompletion();  // ended: at once
}

// Calls back into its own service from its notifications.
class ReentrantObserver : public WaitingObserver {
 public:
  bool Notify(const IDataAccessor* data, const IDownloadStatus* status) override {
    std::shared_ptr<IService> service;
    {
      std::lock_guard<std::mutex> lock(serviceMutex_);
      service = service_;
      if (status->GetStatus() != Data) service_.reset();
    }
    if (service && wait) {
      service->WaitForCompletion();
      ++waitedInside;
    }
    const bool more = WaitingObserver::Notify(data, status);
    // With the last reference gone, this is the loner's release.
    service.reset();
    return more;
  }

  void Hold(std::shared_ptr<IService> service) {
    std::lock_guard<std::mutex> lock(serviceMutex_);
    service_ = service;
  }

  bool wait = false;
  int waitedInside = 0;

 private:
  std::mutex serviceMutex_;
  std::shared_ptr<IService> service_;
};

TEST_F(LonerServiceTest, WaitForCompletionFromItsOwnNotificationReturnsAtOnce) {
  auto observer = boost::make_shared<ReentrantObserver>();
  observer->wait = true;
  auto service = std::make_shared<detail::LonerService>(PacedUrl(), observer, ProxyInfo(), "", "",
                                                        detail::Service::HeaderLines());
  observer->Hold(service);
  ASSERT_TRUE(observer->WaitForEnd());
  service.reset();
  EXPECT_GT(observer->waitedInside, 0);
  EXPECT_EQ(observer->Ends(), std::vector<TransferStatus>{Completed});
}

TEST_F(LonerServiceTest, ALonerReleasedByItsOwnObserverEndsByItself) {
  auto observer = boost::make_shared<ReentrantObserver>();
  {
    auto service = std::make_shared<detail::LonerService>(PacedUrl(), observer, ProxyInfo(), "", "",
                                                          detail::Service::HeaderLines());
    observer->Hold(service);
  }
  // The observer holds the only reference and lets it go at the end,
  // on the loner's own thread.
  ASSERT_TRUE(observer->WaitForEnd());
  EXPECT_EQ(observer->EndsNow(), std::vector<TransferStatus>{Completed});
  WaitForThreadEnd(*observer->threads.begin());
}

// After the library's end libcurl is stopped, and the next transfers start
// it again: here the first ones of several threads, at once.
TEST_F(LonerServiceTest, FirstTransfersOfSeveralThreadsAtOnceAfterTheEndAllComplete) {
  EndProcessWideObjects();
  const int kThreads = 4;
  std::vector<std::string> urls;
  std::vector<boost::shared_ptr<WaitingObserver>> observers;
  for (int i = 0; i < kThreads; ++i) {
    urls.push_back(HttpTestServer::Url("/data?n=5000", HttpTestServer::NewTag()));
    observers.push_back(NewWaitingObserver());
  }
  ThreadGate gate;
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      gate.Wait();
      detail::LonerService service(urls[i], observers[i], ProxyInfo(), "", "", {});
      service.WaitForCompletion();
    });
  }
  gate.Open();
  for (std::thread& thread : threads) thread.join();
  for (const auto& observer : observers) {
    EXPECT_EQ(observer->Ends(), std::vector<TransferStatus>{Completed});
    EXPECT_EQ(observer->body, HttpTestServer::Pattern(0, 5000));
  }
}

}  // namespace
