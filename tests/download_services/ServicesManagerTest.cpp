// The services manager: one per process until DestroyInstance, also when
// threads race to build it, and no thread of the library left once a
// download's objects are ended, in the right order or not.

#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TransferFixtures.h"
#include "download_services/ProxyInfo.h"
#include "download_services/detail/CurlPool.h"
#include "download_services/detail/LonerService.h"
#include "download_services/detail/PooledService.h"
#include "download_services/detail/ServicesManager.h"
#include "support/HttpTestServer.h"
#include "support/ThreadGate.h"

namespace {

using namespace hftp;
using detail::ServicesManager;

// The manager's pool, reached without registering anything.
boost::weak_ptr<detail::CurlPool> PoolOf(ServicesManager* manager) {
  return manager->AddToPool(nullptr, nullptr);
}

// Threads of the process once libcurl and the sockets have been used, so
// that only the library's own threads make a difference afterwards.
int WarmThreadCount() {
  std::string body;
  EXPECT_TRUE(
      HttpTestServer::Get(HttpTestServer::Url("/data?n=10", HttpTestServer::NewTag()), body));
  return ProcessThreadCount();
}

class ServicesManagerTest : public TransferTest {};

TEST_F(ServicesManagerTest, OneManagerUntilDestroyInstanceAlsoWhenEightThreadsRaceToTheFirst) {
  const int baseline = WarmThreadCount();
  ASSERT_EQ(ServicesManager::ExistingForTesting(), nullptr);

  ThreadGate start;
  std::vector<ServicesManager*> seen(8, nullptr);
  std::vector<std::thread> racers;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    racers.emplace_back([&start, &seen, i] {
      start.Wait();
      seen[i] = ServicesManager::Instance();
    });
  }
  start.Open();
  for (std::thread& racer : racers) racer.join();

  ServicesManager* const first = seen.front();
  ASSERT_NE(first, nullptr);
  for (ServicesManager* manager : seen) EXPECT_EQ(manager, first);
  EXPECT_EQ(ServicesManager::Instance(), first);
  EXPECT_EQ(ServicesManager::ExistingForTesting(), first);
  // The shared worker and one pump: the losers' pumps are joined.
  EXPECT_EQ(ProcessThreadCount(), baseline + 2);

  const boost::weak_ptr<detail::CurlPool> firstPool = PoolOf(first);
  EXPECT_FALSE(firstPool.expired());
  ServicesManager::DestroyInstance();
  EXPECT_EQ(ServicesManager::ExistingForTesting(), nullptr);
  EXPECT_TRUE(firstPool.expired()) << "the pool outlived its manager";
  EXPECT_EQ(ProcessThreadCount(), baseline + 1);
  ServicesManager::DestroyInstance();  // none left: nothing happens

  ServicesManager* const second = ServicesManager::Instance();
  const boost::weak_ptr<detail::CurlPool> secondPool = PoolOf(second);
  EXPECT_FALSE(secondPool.expired());
  EXPECT_EQ(ProcessThreadCount(), baseline + 2);

  EndProcessWideObjects();
  EXPECT_EQ(ProcessThreadCount(), baseline);
}

TEST_F(ServicesManagerTest, NoThreadOfTheLibraryOutlivesADownload) {
  const int baseline = WarmThreadCount();
  {
    auto pooledObserver = NewWaitingObserver();
    detail::PooledService pooled(HttpTestServer::Url("/data?n=3000", HttpTestServer::NewTag()),
                                 pooledObserver, ProxyInfo(), "", "");
    auto lonerObserver = NewWaitingObserver();
    {
      detail::LonerService loner(HttpTestServer::Url("/data?n=3000", HttpTestServer::NewTag()),
                                 lonerObserver, ProxyInfo(), "", "", {});
      ASSERT_TRUE(lonerObserver->WaitForEnd());
      // The shared worker, the pump and the loner's own thread.
      EXPECT_EQ(ProcessThreadCount(), baseline + 3);
    }
    ASSERT_TRUE(pooledObserver->WaitForEnd());
    EXPECT_EQ(pooledObserver->Ends(), std::vector<TransferStatus>{Completed});
    EXPECT_EQ(lonerObserver->Ends(), std::vector<TransferStatus>{Completed});
    EXPECT_EQ(ProcessThreadCount(), baseline + 2);
  }
  // The download's order: transfers released, then the manager, then the worker.
  ServicesManager::DestroyInstance();
  EXPECT_EQ(ProcessThreadCount(), baseline + 1);
  detail::SharedTransferThread::DestroyWorker();
  EXPECT_EQ(ProcessThreadCount(), baseline);
}

TEST_F(ServicesManagerTest, ReleasingAPooledTransferAfterDestroyInstanceBuildsNothing) {
  const int baseline = WarmThreadCount();
  auto observer = NewWaitingObserver();
  std::unique_ptr<detail::PooledService> service(new detail::PooledService(
      HttpTestServer::Url("/data?n=100000&stall=2000", HttpTestServer::NewTag()), observer,
      ProxyInfo(), "", ""));
  ASSERT_TRUE(observer->WaitForBytes(2000));

  // Out of order: the pool goes while the transfer is registered, and ends it.
  ServicesManager::DestroyInstance();
  ASSERT_TRUE(observer->WaitForEnd());
  EXPECT_EQ(observer->EndsNow(), std::vector<TransferStatus>{Cancelled});

  service.reset();
  EXPECT_EQ(ServicesManager::ExistingForTesting(), nullptr) << "the release built a new manager";
  EXPECT_EQ(ProcessThreadCount(), baseline + 1) << "the release started a thread";
  EXPECT_EQ(observer->Ends(), std::vector<TransferStatus>{Cancelled});
  detail::SharedTransferThread::DestroyWorker();
  EXPECT_EQ(ProcessThreadCount(), baseline);
}

TEST_F(ServicesManagerTest, DestroyInstanceOnTheSharedWorkerDoesNotWaitForItself) {
  ServicesManager::Instance();
  ThreadGate done;
  detail::SharedTransferThread worker;
  worker.Post(detail::SharedTransferThread::Job(
      nullptr,
      [&done] {
        ServicesManager::DestroyInstance();
        done.Open();
      },
      detail::SharedTransferThread::Job::ErrorHandler(),
      detail::SharedTransferThread::Job::CancelHandler()));
  done.Wait();
  EXPECT_EQ(ServicesManager::ExistingForTesting(), nullptr);
}

}  // namespace
