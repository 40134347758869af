// The transfer driven from outside (as the pool drives it), released while
// it runs, with observers that throw, without an observer, and held back
// by the observer's receive-speed limit.

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

#include "RecordingObserver.h"
#include "download_services/ProxyInfo.h"
#include "download_services/detail/Service.h"
#include "support/HttpTestServer.h"

namespace {

using namespace hftp;

// A multi handle that runs one easy handle, as the transfer pool does.
class MultiDriver {
 public:
  explicit MultiDriver(CURL* easy) : multi_(curl_multi_init()), easy_(easy) {
    curl_multi_add_handle(multi_, easy_);
  }
  ~MultiDriver() {
    Remove();
    curl_multi_cleanup(multi_);
  }

  // Runs until done() holds or libcurl reports the end, which it returns
  // (CURL_LAST while the transfer still runs). Bounded by a deadline.
  template <class Done>
  CURLcode RunUntil(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      int running = 0;
      curl_multi_perform(multi_, &running);
      int left = 0;
      while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == easy_) {
          Remove();
          return message->data.result;
        }
      }
      curl_multi_poll(multi_, nullptr, 0, 100, nullptr);
    }
    return CURL_LAST;
  }

  void Remove() {
    if (easy_) curl_multi_remove_handle(multi_, easy_);
    easy_ = nullptr;
  }

 private:
  CURLM* multi_;
  CURL* easy_;
};

TEST(ServiceLifetime, ReleasingAStalledTransferTellsCancelledOnce) {
  for (bool throwing : {false, true}) {
    SCOPED_TRACE(throwing ? "observer throws" : "observer returns");
    auto observer = NewObserver();
    observer->throwOnEnd = throwing;
    auto service = std::make_unique<detail::Service>(
        HttpTestServer::Url("/data?n=100000&stall=6000", HttpTestServer::NewTag()), observer,
        ProxyInfo(), "", "");
    {
      MultiDriver driver(service->GetCurl());
      EXPECT_EQ(driver.RunUntil([&] { return observer->body.size() >= 6000; }), CURL_LAST);
      ASSERT_EQ(observer->body.size(), 6000u);
      EXPECT_TRUE(observer->Ends().empty());
    }
    service.reset();  // the handle is out of the multi handle, as the pool leaves it
    EXPECT_EQ(observer->Ends(), std::vector<TransferStatus>{Cancelled});
    EXPECT_TRUE(observer->WellFormed());
  }
}

struct DriveCase {
  const char* name;
  std::string pathAndQuery;
  std::int64_t first;
  std::int64_t last;
  TransferStatus end;
  std::size_t bytes;
};

TEST(ServiceLifetime, DrivenFromOutsideItEndsThroughOnDone) {
  const DriveCase cases[] = {
      {"Sized", "/data?n=30000", -1, -1, Completed, 30000},
      {"NotFound", "/data?status=404", -1, -1, NotFound, 0},
      {"RangeCutByTheTransfer", "/data?n=30000&extra=2000", 100, 10099, Completed, 10000},
      {"ShortBody", "/data?n=3000&length=9000", -1, -1, TransferFailed, 3000},
  };
  for (const DriveCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto observer = NewObserver();
    {
      const std::string url = HttpTestServer::Url(c.pathAndQuery, HttpTestServer::NewTag());
      detail::Service service(url, c.first, c.last, observer, ProxyInfo(), "", "");
      MultiDriver driver(service.GetCurl());
      const CURLcode code = driver.RunUntil([] { return false; });
      ASSERT_NE(code, CURL_LAST) << "no end within the deadline";
      service.OnDone(code);
    }
    EXPECT_EQ(observer->Ends(), std::vector<TransferStatus>{c.end});
    EXPECT_EQ(observer->body.size(), c.bytes);
    EXPECT_TRUE(HttpTestServer::IsPattern(observer->body, c.first < 0 ? 0 : c.first));
  }
}

TEST(ServiceLifetime, ObserverExceptionsDoNotCrossLibcurl) {
  {
    // From a data block: taken as a refusal.
    auto observer = NewObserver();
    observer->throwOnData = true;
    detail::Service service(HttpTestServer::Url("/data?n=20000", HttpTestServer::NewTag()),
                            observer, ProxyInfo(), "", "");
    EXPECT_NO_THROW(service.Perform());
    EXPECT_EQ(observer->notes.size(), 1u);
  }
  {
    // From the end that a reply status gives, inside the header callback.
    auto observer = NewObserver();
    observer->throwOnEnd = true;
    detail::Service service(HttpTestServer::Url("/data?status=404", HttpTestServer::NewTag()),
                            observer, ProxyInfo(), "", "");
    EXPECT_NO_THROW(service.Perform());
    EXPECT_EQ(observer->Ends(), std::vector<TransferStatus>{NotFound});
  }
  {
    // From the end that libcurl's result gives: outside libcurl, it reaches
    // the caller, and nothing follows it.
    auto observer = NewObserver();
    observer->throwOnEnd = true;
    {
      detail::Service service(HttpTestServer::Url("/data?n=10", HttpTestServer::NewTag()), observer,
                              ProxyInfo(), "", "");
      EXPECT_THROW(service.Perform(), std::runtime_error);
    }
    EXPECT_EQ(observer->Ends(), std::vector<TransferStatus>{Completed});
  }
}

TEST(ServiceLifetime, ATransferWithoutObserverRunsToItsEnd) {
  const std::string tag = HttpTestServer::NewTag();
  {
    detail::Service service(HttpTestServer::Url("/data?n=20000", tag), 0, 999,
                            boost::shared_ptr<IObserver>(), ProxyInfo(), "", "");
    service.Perform();
  }
  EXPECT_EQ(HttpTestServer::Log(tag).size(), 1u);
}

TEST(ServiceLifetime, TheObserversReceiveSpeedLimitHolds) {
  const std::size_t size = 1024 * 1024;
  const std::uint32_t limit = 400000;
  auto observer = NewObserver();
  observer->maxReceiveSpeed = limit;
  const auto start = std::chrono::steady_clock::now();
  {
    detail::Service service(
        HttpTestServer::Url("/data?n=" + std::to_string(size), HttpTestServer::NewTag()), observer,
        ProxyInfo(), "", "");
    service.Perform();
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(observer->Ends(), std::vector<TransferStatus>{Completed});
  EXPECT_EQ(observer->body.size(), size);
  // libcurl reads up to 100 buffers in one go before it looks at the limit.
  EXPECT_GE(seconds, 0.8 * (size - 100 * 4096 - 4096) / limit);
}

}  // namespace
