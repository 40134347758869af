// The factory: every operation reaches the server as the request it names,
// its strings as UTF-8, with the default proxy settings only when the
// caller gives none.

#include <gtest/gtest.h>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <atomic>
#include <string>
#include <vector>

#include "TransferFixtures.h"
#include "download_services/ProxyInfo.h"
#include "download_services/ServiceFactory.h"
#include "support/HttpTestServer.h"

namespace {

using namespace hftp;
using HttpTestServer::LoggedRequest;

std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

LoggedRequest OnlyRequest(const std::string& tag) {
  const std::vector<LoggedRequest> log = HttpTestServer::Log(tag);
  EXPECT_EQ(log.size(), 1u);
  return log.empty() ? LoggedRequest() : log.front();
}

typedef boost::function<boost::shared_ptr<IService>(IServiceFactory&, const std::wstring& url,
                                                    boost::shared_ptr<IObserver>)>
    Create;

struct OperationCase {
  const char* name;
  const char* pathAndQuery;
  Create create;
  const char* method;
  const char* range;               // the Range header, "" for none
  std::string body;                // what the observer must receive
  std::vector<std::string> extra;  // header lines the request must carry, in order
};

const std::string kPostedBytes("\x00\x01posted\xff\x00", 10);
const std::vector<std::uint8_t> kPostedVector(kPostedBytes.begin(), kPostedBytes.end());
const std::vector<std::wstring> kHeaderLines = {L"X-First: 1", L"X-Second: zwei"};

class ServiceFactoryTest : public TransferTest {};

TEST_F(ServiceFactoryTest, EveryOperationReachesTheServerAsItsRequest) {
  const OperationCase cases[] = {
      {"LonerPostBytes",
       "/echo",
       [](IServiceFactory& f, const std::wstring& url, boost::shared_ptr<IObserver> o) {
         return f.CreateLonerPostBytes(url, kPostedVector, o, nullptr, L"", L"");
       },
       "POST",
       "",
       kPostedBytes,
       {}},
      {"LonerPostString",
       "/echo",
       [](IServiceFactory& f, const std::wstring& url, boost::shared_ptr<IObserver> o) {
         return f.CreateLonerPostString(url, kPostedBytes, o, nullptr, L"", L"");
       },
       "POST",
       "",
       kPostedBytes,
       {}},
      {"LonerRangeGet",
       "/data?n=1000",
       [](IServiceFactory& f, const std::wstring& url, boost::shared_ptr<IObserver> o) {
         return f.CreateLonerRangeGet(url, 100, 199, o, nullptr, L"", L"");
       },
       "GET",
       "bytes=100-199",
       HttpTestServer::Pattern(100, 100),
       {}},
      {"LonerGet",
       "/data?n=300",
       [](IServiceFactory& f, const std::wstring& url, boost::shared_ptr<IObserver> o) {
         return f.CreateLonerGet(url, o, nullptr, L"", L"", kHeaderLines);
       },
       "GET",
       "",
       HttpTestServer::Pattern(0, 300),
       {"X-First: 1", "X-Second: zwei"}},
      {"PooledPostBytes",
       "/echo",
       [](IServiceFactory& f, const std::wstring& url, boost::shared_ptr<IObserver> o) {
         return f.CreatePooledPostBytes(url, kPostedVector, o, nullptr, L"", L"");
       },
       "POST",
       "",
       kPostedBytes,
       {}},
      {"PooledPostString",
       "/echo",
       [](IServiceFactory& f, const std::wstring& url, boost::shared_ptr<IObserver> o) {
         return f.CreatePooledPostString(url, kPostedBytes, o, nullptr, L"", L"");
       },
       "POST",
       "",
       kPostedBytes,
       {}},
      {"PooledRangeGet",
       "/data?n=1000",
       [](IServiceFactory& f, const std::wstring& url, boost::shared_ptr<IObserver> o) {
         return f.CreatePooledRangeGet(url, 100, 199, o, nullptr, L"", L"");
       },
       "GET",
       "bytes=100-199",
       HttpTestServer::Pattern(100, 100),
       {}},
      {"PooledGet",
       "/data?n=300",
       [](IServiceFactory& f, const std::wstring& url, boost::shared_ptr<IObserver> o) {
         return f.CreatePooledGet(url, o, nullptr, L"", L"");
       },
       "GET",
       "",
       HttpTestServer::Pattern(0, 300),
       {}},
  };
  for (const OperationCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string tag = HttpTestServer::NewTag();
    auto observer = NewWaitingObserver();
    {
      ServiceFactory factory;
      boost::shared_ptr<IService> service =
          c.create(factory, Wide(HttpTestServer::Url(c.pathAndQuery, tag)), observer);
      ASSERT_TRUE(observer->WaitForEnd());
    }
    EXPECT_EQ(observer->Ends(), std::vector<TransferStatus>{Completed});
    EXPECT_EQ(observer->body, c.body);

    const LoggedRequest request = OnlyRequest(tag);
    EXPECT_EQ(request.Method(), c.method);
    std::string range;
    request.Header("Range", &range);
    EXPECT_EQ(range, c.range);
    EXPECT_EQ(request.bodyLength, std::string(c.method) == "POST" ? kPostedBytes.size() : 0u);
    EXPECT_FALSE(request.Header("Authorization"));
    std::vector<std::string> extra;
    for (const auto& header : request.headers) {
      if (header.first.compare(0, 2, "X-") == 0)
        extra.push_back(header.first + ": " + header.second);
    }
    EXPECT_EQ(extra, c.extra);
  }
}

TEST_F(ServiceFactoryTest, TheUrlTheUserAndThePasswordArriveAsUtf8) {
  const std::string tag = HttpTestServer::NewTag();
  auto observer = NewWaitingObserver();
  {
    ServiceFactory factory;
    const std::wstring url = Wide(HttpTestServer::Url("/data?n=10", tag)) + L"&word=\u00e9t\u00e9";
    boost::shared_ptr<IService> service =
        factory.CreatePooledGet(url, observer, nullptr, L"\u00fcser", L"p\u00e4ss");
    ASSERT_TRUE(observer->WaitForEnd());
  }
  EXPECT_EQ(observer->Ends(), std::vector<TransferStatus>{Completed});
  const LoggedRequest request = OnlyRequest(tag);
  EXPECT_NE(request.line.find("&word=%C3%A9t%C3%A9 "), std::string::npos) << request.line;
  std::string authorization;
  request.Header("Authorization", &authorization);
  EXPECT_EQ(authorization, "Basic w7xzZXI6cMOkc3M=");  // "üser:päss" in UTF-8
}

// Supplies the loopback server as the proxy, and counts the requests for it.
class ProxyingFactory : public ServiceFactory {
 public:
  ProxyInfo GetDefaultProxy() override {
    ++asked;
    return ServerAsProxy();
  }
  static ProxyInfo ServerAsProxy() {
    ProxyInfo proxy;
    proxy.proxySwitch = "on";
    proxy.proxyAddress = "127.0.0.1:" + HttpTestServer::Port();
    return proxy;
  }
  std::atomic<int> asked{0};
};

struct ProxyCase {
  const char* name;
  bool pooled;
  bool give;  // pass settings of the caller's
  ProxyInfo given;
  int asked;  // GetDefaultProxy calls expected
  bool throughProxy;
};

TEST_F(ServiceFactoryTest, TheDefaultProxyIsAskedForOnlyWhenNoneIsGiven) {
  const ProxyCase cases[] = {
      {"PooledNoneGiven", true, false, ProxyInfo(), 1, true},
      {"LonerNoneGiven", false, false, ProxyInfo(), 1, true},
      {"PooledGivenDirect", true, true, ProxyInfo(), 0, false},
      {"LonerGivenProxy", false, true, ProxyingFactory::ServerAsProxy(), 0, true},
  };
  for (const ProxyCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string tag = HttpTestServer::NewTag();
    const std::wstring url = Wide(HttpTestServer::Url("/data?n=10", tag));
    ProxyingFactory factory;
    auto observer = NewWaitingObserver();
    const ProxyInfo* proxy = c.give ? &c.given : nullptr;
    {
      boost::shared_ptr<IService> service =
          c.pooled ? factory.CreatePooledGet(url, observer, proxy, L"", L"")
                   : factory.CreateLonerGet(url, observer, proxy, L"", L"", {});
      ASSERT_TRUE(observer->WaitForEnd());
    }
    EXPECT_EQ(factory.asked, c.asked);
    EXPECT_EQ(observer->Ends(), std::vector<TransferStatus>{Completed});
    EXPECT_EQ(OnlyRequest(tag).proxy, c.throughProxy);
  }
}

}  // namespace
