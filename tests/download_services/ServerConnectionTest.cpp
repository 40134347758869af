// The server connection: whole replies and failures handed to the callback
// with their contexts, requests that release themselves however their end
// and their hand-over meet, and requests still in flight when the services
// manager goes.

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "TransferFixtures.h"
#include "download_services/DataChunk.h"
#include "download_services/IServerConnection.h"
#include "download_services/ProxyInfo.h"
#include "download_services/detail/Observer.h"
#include "download_services/detail/PooledService.h"
#include "download_services/detail/ServerConnection.h"
#include "download_services/detail/ServicesManager.h"
#include "support/HttpTestServer.h"

namespace {

using namespace hftp;

struct Outcome {
  std::int32_t status;
  std::string body;
  Tools::Platform::ThreadId thread;
};

// The outcomes that reach one callback, by context.
class Outcomes {
 public:
  IServerConnection::Callback Callback() {
    return [this](std::int32_t context, std::int32_t status, const std::string& body) {
      std::lock_guard<std::mutex> lock(mutex_);
      byContext_[context].push_back(Outcome{status, body, Tools::Platform::CurrentThreadId()});
      ++count_;
      arrived_.notify_all();
    };
  }

  bool WaitFor(int count, std::chrono::seconds limit = std::chrono::seconds(30)) {
    std::unique_lock<std::mutex> lock(mutex_);
    return arrived_.wait_for(lock, limit, [this, count] { return count_ >= count; });
  }

  std::map<std::int32_t, std::vector<Outcome>> ByContext() {
    std::lock_guard<std::mutex> lock(mutex_);
    return byContext_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::map<std::int32_t, std::vector<Outcome>> byContext_;
  int count_ = 0;
};

struct RequestCase {
  std::int32_t context;
  std::string url;
  std::string body;
  std::int32_t status;
  std::string reply;
};

class ServerConnectionTest : public TransferTest {};

TEST_F(ServerConnectionTest, EachOutcomeReachesTheCallbackWithItsContext) {
  const std::string refused =
      "http://127.0.0.1:" + std::to_string(HttpTestServer::UnusedLoopbackPort()) + "/";
  const std::string echoed("\x00 posted \x00\xff", 12);
  const RequestCase cases[] = {
      // Several blocks, NUL bytes among them.
      {-7, HttpTestServer::Url("/data?n=20000", HttpTestServer::NewTag()), "x", Completed,
       HttpTestServer::Pattern(0, 20000)},
      {0, HttpTestServer::Url("/echo", HttpTestServer::NewTag()), echoed, Completed, echoed},
      {INT32_MIN, HttpTestServer::Url("/data?n=0", HttpTestServer::NewTag()), "x", Completed, ""},
      {INT32_MAX, HttpTestServer::Url("/data?n=500&status=404", HttpTestServer::NewTag()), "x",
       NotFound, ""},
      {3, refused, "x", ConnectionFailed, ""},
  };
  Outcomes outcomes;
  {
    boost::shared_ptr<IServerConnection> connection =
        boost::make_shared<detail::ServerConnection>();
    for (const RequestCase& c : cases)
      connection->PostRequest(c.context, c.url, c.body, outcomes.Callback());
    // Requests do not depend on the connection.
  }
  ASSERT_TRUE(outcomes.WaitFor(5));
  const auto byContext = outcomes.ByContext();
  std::set<Tools::Platform::ThreadId> threads;
  for (const RequestCase& c : cases) {
    SCOPED_TRACE(c.context);
    ASSERT_EQ(byContext.count(c.context), 1u);
    const std::vector<Outcome>& seen = byContext.at(c.context);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].status, c.status);
    EXPECT_TRUE(seen[0].body == c.reply) << seen[0].body.size() << " bytes";
    threads.insert(seen[0].thread);
  }
  EXPECT_EQ(threads.size(), 1u);
  EXPECT_EQ(threads.count(Tools::Platform::CurrentThreadId()), 0u);
}

TEST_F(ServerConnectionTest, TheRequestIsAPostOfTheBodyAsGiven) {
  const std::string tag = HttpTestServer::NewTag();
  Outcomes outcomes;
  detail::ServerConnection connection;
  connection.PostRequest(1, HttpTestServer::Url("/data?n=10", tag), std::string("a\0b", 3),
                         outcomes.Callback());
  ASSERT_TRUE(outcomes.WaitFor(1));
  const std::vector<HttpTestServer::LoggedRequest> log = HttpTestServer::Log(tag);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].Method(), "POST");
  EXPECT_EQ(log[0].bodyLength, 3u);
  EXPECT_FALSE(log[0].Header("Authorization"));
  EXPECT_FALSE(log[0].proxy);
}

TEST_F(ServerConnectionTest, ARequestPostedFromACallbackCompletes) {
  const std::string second = HttpTestServer::Url("/data?n=100", HttpTestServer::NewTag());
  Outcomes outcomes;
  const IServerConnection::Callback record = outcomes.Callback();
  detail::ServerConnection connection;
  // On the shared worker, the new request is built and registered at once.
  connection.PostRequest(1, HttpTestServer::Url("/data?n=100", HttpTestServer::NewTag()), "x",
                         [&connection, second, record](std::int32_t context, std::int32_t status,
                                                       const std::string& body) {
                           record(context, status, body);
                           connection.PostRequest(2, second, "x", record);
                         });
  ASSERT_TRUE(outcomes.WaitFor(2));
  const auto byContext = outcomes.ByContext();
  EXPECT_EQ(byContext.at(1).at(0).status, Completed);
  EXPECT_EQ(byContext.at(2).at(0).status, Completed);
  EXPECT_EQ(byContext.at(2).at(0).body, HttpTestServer::Pattern(0, 100));
}

TEST_F(ServerConnectionTest, ALargeReplyArrivesWhole) {
  // Grown by exactly each block, the body would be copied over and over
  // and this would take minutes.
  const std::size_t size = 24 * 1024 * 1024;
  Outcomes outcomes;
  detail::ServerConnection connection;
  connection.PostRequest(
      1, HttpTestServer::Url("/data?n=" + std::to_string(size), HttpTestServer::NewTag()), "x",
      outcomes.Callback());
  ASSERT_TRUE(outcomes.WaitFor(1)) << "no outcome within the limit";
  const Outcome outcome = outcomes.ByContext().at(1).at(0);
  EXPECT_EQ(outcome.status, Completed);
  EXPECT_EQ(outcome.body.size(), size);
  EXPECT_TRUE(HttpTestServer::IsPattern(outcome.body, 0));
}

// A request's end and its hand-over in either order: the service is
// released once, after both, on the shared worker.
TEST_F(ServerConnectionTest, TheEndAndTheHandOverReleaseTheServiceOnceInEitherOrder) {
  for (const bool endFirst : {true, false}) {
    SCOPED_TRACE(endFirst ? "end first" : "hand-over first");
    Outcomes outcomes;
    const auto request = boost::make_shared<detail::Observer>(9, outcomes.Callback());
    // Stands in for the request's own transfer, which would end by itself.
    auto transfer = NewWaitingObserver();
    auto* service = new detail::PooledService(
        HttpTestServer::Url("/data?n=100000&stall=1000", HttpTestServer::NewTag()), transfer,
        ProxyInfo(), "", "");
    ASSERT_TRUE(transfer->WaitForBytes(1000));

    const DataChunk end(nullptr, 0, NotFound, 0);
    if (endFirst) {
      request->Notify(&end, &end);
      EXPECT_TRUE(transfer->EndsNow().empty()) << "released before the hand-over";
      request->HandOver(service);
    } else {
      request->HandOver(service);
      EXPECT_TRUE(transfer->EndsNow().empty());
      request->Notify(&end, &end);
    }
    // The release cancels the stalled transfer.
    ASSERT_TRUE(transfer->WaitForEnd());
    EXPECT_EQ(transfer->EndsNow(), std::vector<TransferStatus>{Cancelled});
    ASSERT_TRUE(outcomes.WaitFor(1));
    EXPECT_EQ(outcomes.ByContext().at(9).size(), 1u);
  }
}

TEST_F(ServerConnectionTest, RequestsInFlightDoNotHoldUpTheManagersEnd) {
  // Requests that end, and release themselves on the shared worker, while
  // the manager's pump makes its last cycle and destroys the pool.
  const int requests = 40;
  Outcomes outcomes;
  detail::ServerConnection connection;
  for (int round = 0; round < 5; ++round) {
    for (int i = 0; i < requests; ++i) {
      connection.PostRequest(round * requests + i,
                             HttpTestServer::Url("/data?n=10", HttpTestServer::NewTag()), "x",
                             outcomes.Callback());
    }
    detail::ServicesManager::DestroyInstance();
    // Those still registered when the pool went were cancelled.
    ASSERT_TRUE(outcomes.WaitFor((round + 1) * requests));
  }
  for (const auto& entry : outcomes.ByContext()) {
    ASSERT_EQ(entry.second.size(), 1u) << "request " << entry.first;
    const std::int32_t status = entry.second[0].status;
    EXPECT_TRUE(status == Completed || status == Cancelled) << "request " << entry.first;
  }
}

}  // namespace
