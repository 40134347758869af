#pragma once
// The loopback HTTP server of the test run (tests/server/test_server.py):
// URLs on it, its request log, and the body pattern it serves (byte i is
// i % 251). The test run passes the server's port in ARDENTWICK_TEST_PORT.
//
// Each test marks its requests with a tag of its own (the `tag` knob) and
// reads back only those, so tests may run in parallel on one server.

#include <winsock2.h>
#include <windows.h>

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace HttpTestServer {

inline std::string Port() {
  const char* port = std::getenv("ARDENTWICK_TEST_PORT");
  return port ? port : "";
}

// "http://127.0.0.1:PORT"; fails the test when the run gave no port.
inline std::string Origin() {
  EXPECT_FALSE(Port().empty()) << "ARDENTWICK_TEST_PORT is not set: run the tests through "
                                  "scripts/test.sh";
  return "http://127.0.0.1:" + Port();
}

// A tag unique to this process, test and call.
inline std::string NewTag() {
  static int calls = 0;
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "none";
  for (char& c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!plain && c != '.' && c != '-') c = '-';
  }
  return name + "-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(++calls);
}

// Origin + pathAndQuery + the tag knob.
inline std::string Url(const std::string& pathAndQuery, const std::string& tag) {
  const char separator = pathAndQuery.find('?') == std::string::npos ? '?' : '&';
  return Origin() + pathAndQuery + separator + "tag=" + tag;
}

struct LoggedRequest {
  int connection = 0;  // the same number for requests on one connection
  bool proxy = false;  // the target was an absolute URI
  std::string line;    // the request line
  std::vector<std::pair<std::string, std::string>> headers;  // in the order sent
  std::size_t bodyLength = 0;

  // Value of the first header of that name, any case; false when absent.
  bool Header(const std::string& name, std::string* value = nullptr) const {
    for (const auto& header : headers) {
      if (_stricmp(header.first.c_str(), name.c_str()) == 0) {
        if (value) *value = header.second;
        return true;
      }
    }
    return false;
  }
  std::string Method() const { return line.substr(0, line.find(' ')); }
};

namespace detail {
inline std::size_t Append(char* data, std::size_t size, std::size_t count, void* text) {
  static_cast<std::string*>(text)->append(data, size * count);
  return size * count;
}
}  // namespace detail

// A plain GET straight to the server, past any proxy of the environment.
inline bool Get(const std::string& url, std::string& body) {
  CURL* curl = curl_easy_init();
  if (!curl) return false;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROXY, "");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &detail::Append);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, static_cast<void*>(&body));
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  const CURLcode code = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  return code == CURLE_OK;
}

// The requests that the server logged under the tag, in arrival order.
inline std::vector<LoggedRequest> Log(const std::string& tag) {
  std::vector<LoggedRequest> requests;
  std::string text;
  EXPECT_TRUE(Get(Origin() + "/_log?tag=" + tag, text)) << "the server's log is out of reach";
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const std::string::size_type space = line.find(' ');
    const std::string key = line.substr(0, space);
    const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
    if (key == "request") {
      requests.emplace_back();
    } else if (requests.empty()) {
      continue;
    } else if (key == "connection") {
      requests.back().connection = std::atoi(value.c_str());
    } else if (key == "proxy") {
      requests.back().proxy = value == "1";
    } else if (key == "line") {
      requests.back().line = value;
    } else if (key == "header") {
      const std::string::size_type colon = value.find(": ");
      requests.back().headers.emplace_back(
          value.substr(0, colon), colon == std::string::npos ? "" : value.substr(colon + 2));
    } else if (key == "body") {
      requests.back().bodyLength = std::strtoul(value.c_str(), nullptr, 10);
    }
  }
  return requests;
}

inline char PatternByte(std::int64_t offset) { return static_cast<char>(offset % 251); }

// Whether bytes are the server's body pattern from offset first on.
inline ::testing::AssertionResult IsPattern(const std::string& bytes, std::int64_t first) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != PatternByte(first + static_cast<std::int64_t>(i))) {
      return ::testing::AssertionFailure() << "byte " << i << " (offset " << first + i << ") is "
                                           << int(static_cast<unsigned char>(bytes[i]));
    }
  }
  return ::testing::AssertionSuccess();
}

inline std::string Pattern(std::int64_t first, std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = PatternByte(first + static_cast<std::int64_t>(i));
  return bytes;
}

// A loopback port where nothing listens: bound once by the system, then let go.
inline int UnusedLoopbackPort() {
  WSADATA wsa;
  if (::WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return 0;
  int port = 0;
  SOCKET probe = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (probe != INVALID_SOCKET) {
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof(address);
    if (::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
      port = ntohs(address.sin_port);
    }
    ::closesocket(probe);
  }
  ::WSACleanup();
  return port;
}

}  // namespace HttpTestServer
