// Pooled transfers: many at once on the one shared worker, connections
// reused and kept to ten, and the release of a transfer that runs, that
// has ended, or that ends while it is being released.

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TransferFixtures.h"
#include "download_services/ProxyInfo.h"
#include "download_services/detail/PooledService.h"
#include "support/HttpTestServer.h"

namespace {

using namespace hftp;
using HttpTestServer::LoggedRequest;

typedef std::unique_ptr<detail::PooledService> Pooled;

std::set<int> ConnectionsOf(const std::vector<LoggedRequest>& log) {
  std::set<int> connections;
  for (const LoggedRequest& request : log) connections.insert(request.connection);
  return connections;
}

struct Burst {
  std::vector<boost::shared_ptr<WaitingObserver>> observers;
  std::vector<Pooled> services;
};

// Twenty GETs of bodies paced to last a second, so that all run at once.
Burst StartPacedBurst(const std::string& tag, std::size_t size) {
  Burst burst;
  const std::string url =
      HttpTestServer::Url("/data?n=" + std::to_string(size) + "&rate=" + std::to_string(size), tag);
  for (int i = 0; i < 20; ++i) {
    burst.observers.push_back(NewWaitingObserver());
    burst.services.emplace_back(
        new detail::PooledService(url, burst.observers.back(), ProxyInfo(), "", ""));
  }
  return burst;
}

class PooledServiceTest : public TransferTest {};

TEST_F(PooledServiceTest, TwentyAtOnceCompleteWithTheirBytesOnTheOneSharedWorker) {
  const std::string tag = HttpTestServer::NewTag();
  const std::size_t size = 30000;
  Burst burst = StartPacedBurst(tag, size);
  std::set<Tools::Platform::ThreadId> threads;
  for (const auto& observer : burst.observers) {
    ASSERT_TRUE(observer->WaitForEnd());
    EXPECT_EQ(observer->Ends(), std::vector<TransferStatus>{Completed});
    EXPECT_EQ(observer->body.size(), size);
    EXPECT_TRUE(HttpTestServer::IsPattern(observer->body, 0));
    EXPECT_TRUE(observer->WellFormed());
    threads.insert(observer->threads.begin(), observer->threads.end());
  }
  EXPECT_EQ(threads.size(), 1u) << "pooled notifications came from several threads";
  EXPECT_EQ(threads.count(Tools::Platform::CurrentThreadId()), 0u);
  // They overlapped: each needed a connection of its own.
  EXPECT_EQ(ConnectionsOf(HttpTestServer::Log(tag)).size(), 20u);
}

TEST_F(PooledServiceTest, SequentialGetsReuseOneConnection) {
  const std::string tag = HttpTestServer::NewTag();
  for (int i = 0; i < 5; ++i) {
    auto observer = NewWaitingObserver();
    detail::PooledService service(HttpTestServer::Url("/data?n=5000", tag), observer, ProxyInfo(),
                                  "", "");
    ASSERT_TRUE(observer->WaitForEnd());
    EXPECT_EQ(observer->Ends(), std::vector<TransferStatus>{Completed});
  }
  const std::vector<LoggedRequest> log = HttpTestServer::Log(tag);
  EXPECT_EQ(log.size(), 5u);
  EXPECT_EQ(ConnectionsOf(log).size(), 1u);
}

TEST_F(PooledServiceTest, AtMostTenIdleConnectionsAreKept) {
  const std::string first = HttpTestServer::NewTag();
  {
    Burst burst = StartPacedBurst(first, 20000);
    for (const auto& observer : burst.observers) ASSERT_TRUE(observer->WaitForEnd());
  }
  const std::set<int> opened = ConnectionsOf(HttpTestServer::Log(first));
  ASSERT_EQ(opened.size(), 20u) << "the first burst did not run at once";

  // Twenty more that stay open until released: each takes a kept
  // connection while there is one, then opens a new one.
  const std::string second = HttpTestServer::NewTag();
  const std::string url = HttpTestServer::Url("/data?n=100000&stall=1000", second);
  std::vector<boost::shared_ptr<WaitingObserver>> observers;
  std::vector<Pooled> services;
  for (int i = 0; i < 20; ++i) {
    observers.push_back(NewWaitingObserver());
    services.emplace_back(new detail::PooledService(url, observers.back(), ProxyInfo(), "", ""));
  }
  for (const auto& observer : observers) ASSERT_TRUE(observer->WaitForBytes(1000));
  int reused = 0;
  for (int connection : ConnectionsOf(HttpTestServer::Log(second)))
    reused += opened.count(connection);
  EXPECT_EQ(reused, 10);

  services.clear();
  for (const auto& observer : observers) {
    EXPECT_EQ(observer->Ends(), std::vector<TransferStatus>{Cancelled});
  }
}

struct ReleaseCase {
  const char* name;
  const char* pathAndQuery;
  std::size_t awaitedBytes;          // released once these arrived; 0: once it ended
  std::vector<TransferStatus> ends;  // all the observer heard, when the release returns
};

TEST_F(PooledServiceTest, ReleaseCancelsARunningTransferAndAddsNothingAfterItsEnd) {
  const ReleaseCase cases[] = {
      {"Stalled", "/data?n=100000&stall=6000", 6000, {Cancelled}},
      {"Completed", "/data?n=6000", 0, {Completed}},
      {"NotFound", "/data?status=404", 0, {NotFound}},
  };
  for (const ReleaseCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto observer = NewWaitingObserver();
    {
      detail::PooledService service(HttpTestServer::Url(c.pathAndQuery, HttpTestServer::NewTag()),
                                    observer, ProxyInfo(), "", "");
      if (c.awaitedBytes) {
        ASSERT_TRUE(observer->WaitForBytes(c.awaitedBytes));
        EXPECT_TRUE(observer->EndsNow().empty());
      } else {
        ASSERT_TRUE(observer->WaitForEnd());
      }
      service.WaitForCompletion();  // pooled: returns at once, whatever the state
    }
    EXPECT_EQ(observer->Ends(), c.ends);
    EXPECT_TRUE(observer->WellFormed());
  }
  // The pool goes on serving after the releases.
  auto observer = NewWaitingObserver();
  detail::PooledService service(HttpTestServer::Url("/data?n=10", HttpTestServer::NewTag()),
                                observer, ProxyInfo(), "", "");
  ASSERT_TRUE(observer->WaitForEnd());
  EXPECT_EQ(observer->Ends(), std::vector<TransferStatus>{Completed});
}

TEST_F(PooledServiceTest, ACompletionRacingTheReleaseIsToldExactlyOnce) {
  const std::string url = HttpTestServer::Url("/data?n=10", HttpTestServer::NewTag());
  int completed = 0;
  for (int round = 0; round < 500; ++round) {
    auto observer = NewWaitingObserver();
    {
      detail::PooledService service(url, observer, ProxyInfo(), "", "");
      // Released at once, or while its one block and its end are on their way.
      if (round % 2) {
        ASSERT_TRUE(observer->WaitForBytes(10));
      }
    }
    const std::vector<TransferStatus> ends = observer->EndsNow();
    ASSERT_EQ(ends.size(), 1u) << "round " << round;
    ASSERT_TRUE(ends[0] == Completed || ends[0] == Cancelled) << "round " << round;
    completed += ends[0] == Completed;
  }
  // Both sides of the race were run.
  EXPECT_GT(completed, 0);
  EXPECT_LT(completed, 500);
}

}  // namespace
