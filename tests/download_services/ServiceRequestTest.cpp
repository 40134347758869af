// What a transfer sends: credentials, POST bodies, extra headers, and the
// way to the server (direct or through a proxy), checked in the server's log.

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RecordingObserver.h"
#include "download_services/ProxyInfo.h"
#include "download_services/detail/Service.h"
#include "support/HttpTestServer.h"

namespace {

using namespace hftp;
using HttpTestServer::LoggedRequest;

LoggedRequest OnlyRequest(const std::string& tag) {
  const std::vector<LoggedRequest> log = HttpTestServer::Log(tag);
  EXPECT_EQ(log.size(), 1u);
  return log.empty() ? LoggedRequest() : log.front();
}

struct CredentialsCase {
  const char* user;
  const char* password;
  const char* authorization;  // "" for no header
};

TEST(ServiceRequest, SendsBasicCredentialsOnlyWhenThereIsAUserName) {
  const CredentialsCase cases[] = {
      {"user", "secret", "Basic dXNlcjpzZWNyZXQ="},  // user:secret
      {"user", "", "Basic dXNlcjo="},                // user: (no password given)
      {"", "", ""},
      {"", "secret", ""},
  };
  for (const CredentialsCase& c : cases) {
    SCOPED_TRACE(std::string(c.user) + "/" + c.password);
    const std::string tag = HttpTestServer::NewTag();
    auto observer = NewObserver();
    {
      detail::Service service(HttpTestServer::Url("/data?n=10", tag), observer, ProxyInfo(), c.user,
                              c.password);
      service.Perform();
    }
    EXPECT_EQ(observer->Ends(), std::vector<TransferStatus>{Completed});
    std::string authorization;
    OnlyRequest(tag).Header("Authorization", &authorization);
    EXPECT_EQ(authorization, c.authorization);
  }
}

TEST(ServiceRequest, PassesCredentialsThatTheServerChecks) {
  auto observer = NewObserver();
  {
    detail::Service service(
        HttpTestServer::Url("/auth?user=ann&pass=pw&n=500", HttpTestServer::NewTag()), observer,
        ProxyInfo(), "ann", "pw");
    service.Perform();
  }
  EXPECT_EQ(observer->Ends(), std::vector<TransferStatus>{Completed});
  EXPECT_EQ(observer->body, HttpTestServer::Pattern(0, 500));
}

TEST(ServiceRequest, SendsNoUserAgentAndAcceptsOnlyTheIdentityEncoding) {
  const std::string tag = HttpTestServer::NewTag();
  auto observer = NewObserver();
  {
    detail::Service service(HttpTestServer::Url("/data?n=10", tag), observer, ProxyInfo(), "", "");
    service.Perform();
  }
  const LoggedRequest request = OnlyRequest(tag);
  EXPECT_EQ(request.Method(), "GET");
  EXPECT_FALSE(request.Header("User-Agent"));
  std::string encoding;
  EXPECT_TRUE(request.Header("Accept-Encoding", &encoding));
  EXPECT_EQ(encoding, "identity");
}

TEST(ServiceRequest, SendsExtraHeadersInTheirOrder) {
  const std::string tag = HttpTestServer::NewTag();
  auto observer = NewObserver();
  {
    detail::Service service(HttpTestServer::Url("/data?n=10", tag), observer, ProxyInfo(), "", "",
                            {"X-Third: 3", "X-First: 1", "X-Second: 2"});
    service.Perform();
  }
  EXPECT_EQ(observer->Ends(), std::vector<TransferStatus>{Completed});
  std::vector<std::string> extra;
  for (const auto& header : OnlyRequest(tag).headers) {
    if (header.first.compare(0, 2, "X-") == 0) extra.push_back(header.first + "=" + header.second);
  }
  EXPECT_EQ(extra, (std::vector<std::string>{"X-Third=3", "X-First=1", "X-Second=2"}));
}

// A range asked in an extra header line is the caller's: its 206 is passed on.
TEST(ServiceRequest, ARangeAskedInAnExtraHeaderLineGetsItsPartialReply) {
  auto observer = NewObserver();
  {
    detail::Service service(HttpTestServer::Url("/data?n=10000", HttpTestServer::NewTag()),
                            observer, ProxyInfo(), "", "", {"range: bytes=100-199"});
    service.Perform();
  }
  EXPECT_EQ(observer->Ends(), std::vector<TransferStatus>{Completed});
  EXPECT_EQ(observer->body, HttpTestServer::Pattern(100, 100));
}

TEST(ServiceRequest, PostsBodiesExactly) {
  const std::string withNuls("a\0b\0\0c\0", 7);
  const std::string big = HttpTestServer::Pattern(3, 2 * 1024 * 1024);
  for (const std::string* body : {&withNuls, &big}) {
    for (bool asBytes : {false, true}) {
      SCOPED_TRACE(std::to_string(body->size()) + (asBytes ? " bytes" : " string"));
      const std::string tag = HttpTestServer::NewTag();
      auto observer = NewObserver();
      {
        const std::string url = HttpTestServer::Url("/echo", tag);
        std::unique_ptr<detail::Service> service;
        if (asBytes) {
          service.reset(new detail::Service(url, detail::Service::Bytes(body->begin(), body->end()),
                                            observer, ProxyInfo(), "", ""));
        } else {
          service.reset(new detail::Service(url, *body, observer, ProxyInfo(), "", ""));
        }
        service->Perform();
      }
      EXPECT_EQ(observer->Ends(), std::vector<TransferStatus>{Completed});
      EXPECT_TRUE(observer->body == *body) << "echo of " << observer->body.size() << " bytes";
      const std::vector<LoggedRequest> log = HttpTestServer::Log(tag);
      ASSERT_EQ(log.size(), 1u);
      EXPECT_EQ(log[0].Method(), "POST");
      EXPECT_EQ(log[0].bodyLength, body->size());
    }
  }
}

TEST(ServiceRequest, AnEmptyPostIsStillAPost) {
  const std::string tag = HttpTestServer::NewTag();
  auto observer = NewObserver();
  {
    detail::Service service(HttpTestServer::Url("/echo", tag), std::string(), observer, ProxyInfo(),
                            "", "");
    service.Perform();
  }
  EXPECT_EQ(observer->Ends(), std::vector<TransferStatus>{Completed});
  EXPECT_TRUE(observer->body.empty());
  const LoggedRequest request = OnlyRequest(tag);
  EXPECT_EQ(request.Method(), "POST");
  std::string length;
  EXPECT_TRUE(request.Header("Content-Length", &length));
  EXPECT_EQ(length, "0");
}

// The proxy variables of the process, cleared for each test and restored after it.
class ServiceProxy : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kNames) {
      char value[4096];
      const DWORD length = ::GetEnvironmentVariableA(name, value, sizeof(value));
      saved_.push_back(length > 0 && length < sizeof(value) ? std::string(value) : std::string());
      present_.push_back(length > 0 && length < sizeof(value));
      ::SetEnvironmentVariableA(name, nullptr);
    }
  }
  void TearDown() override {
    for (std::size_t i = 0; i < saved_.size(); ++i) {
      ::SetEnvironmentVariableA(kNames[i], present_[i] ? saved_[i].c_str() : nullptr);
    }
  }

  // Variable names ignore case on Windows: these cover the upper-case forms too.
  static constexpr const char* kNames[] = {"http_proxy", "all_proxy", "no_proxy"};
  std::vector<std::string> saved_;
  std::vector<bool> present_;
};

struct ProxyCase {
  const char* name;
  const char* httpProxyVariable;  // name of the variable to set to the server, or null
  const char* noProxy;            // value of no_proxy, or null
  bool switchOn;
  bool withAddress;
  const char* proxyUserPassword;
  bool proxied;
  const char* proxyAuthorization;  // "" for none
};

TEST_F(ServiceProxy, GoesThroughTheProxyOfTheEnvironmentOrOfTheSettings) {
  const std::string proxyAddress = "127.0.0.1:" + HttpTestServer::Port();
  const ProxyCase cases[] = {
      {"EnvironmentProxy", "http_proxy", nullptr, false, false, "", true, ""},
      {"EnvironmentProxyUpperCaseName", "HTTP_PROXY", nullptr, false, false, "", true, ""},
      {"EnvironmentProxyBypassed", "http_proxy", "127.0.0.1", false, false, "", false, ""},
      {"SettingsProxyWithCredentials", nullptr, nullptr, true, true, "puser:ppass", true,
       "Basic cHVzZXI6cHBhc3M="},
      {"SettingsProxyWithoutCredentials", nullptr, nullptr, true, true, "", true, ""},
      // The address counts only when the switch is on.
      {"SettingsAddressSwitchedOff", nullptr, nullptr, false, true, "puser:ppass", false, ""},
      // Switched on without an address: no proxy at all, not even the environment's.
      {"SettingsOnWithoutAddress", "http_proxy", nullptr, true, false, "", false, ""},
  };
  for (const ProxyCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.httpProxyVariable) {
      ::SetEnvironmentVariableA(c.httpProxyVariable, ("http://" + proxyAddress).c_str());
    }
    ::SetEnvironmentVariableA("no_proxy", c.noProxy);
    ProxyInfo proxy;
    proxy.proxySwitch = c.switchOn ? "on" : "";
    proxy.proxyAddress = c.withAddress ? proxyAddress : "";
    proxy.proxyUserPassword = c.proxyUserPassword;

    const std::string tag = HttpTestServer::NewTag();
    auto observer = NewObserver();
    {
      detail::Service service(HttpTestServer::Url("/data?n=3000", tag), observer, proxy, "", "");
      service.Perform();
    }
    EXPECT_EQ(observer->Ends(), std::vector<TransferStatus>{Completed});
    EXPECT_EQ(observer->body, HttpTestServer::Pattern(0, 3000));
    const LoggedRequest request = OnlyRequest(tag);
    EXPECT_EQ(request.proxy, c.proxied) << request.line;
    std::string authorization;
    request.Header("Proxy-Authorization", &authorization);
    EXPECT_EQ(authorization, c.proxyAuthorization);
    ::SetEnvironmentVariableA("http_proxy", nullptr);
  }
}

}  // namespace
