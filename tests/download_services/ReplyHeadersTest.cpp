// Reading reply header lines as libcurl hands them over, line end included.

#include <gtest/gtest.h>

#include "download_services/detail/ReplyHeaders.h"

namespace {

using namespace hftp::detail;

TEST(ReplyHeaders, StatusLinesAreLinesThatStartWithHttp) {
  EXPECT_TRUE(IsStatusLine("HTTP/1.1 200 OK\r\n"));
  EXPECT_TRUE(IsStatusLine("HTTP/2 404\r\n"));
  EXPECT_FALSE(IsStatusLine("X-Note: HTTP/1.1 404 Not Found\r\n"));
  EXPECT_FALSE(IsStatusLine("http/1.1 200 OK\r\n"));

  EXPECT_EQ(StatusCode("HTTP/1.1 206 Partial Content\r\n"), 206);
  EXPECT_EQ(StatusCode("HTTP/1.1 404\r\n"), 404);
  EXPECT_EQ(StatusCode("HTTP/1.0 503"), 503);
  EXPECT_EQ(StatusCode("HTTP/1.1 abc\r\n"), 0);
  EXPECT_EQ(StatusCode("HTTP/1.1\r\n"), 0);
}

TEST(ReplyHeaders, ContentLengthIsMatchedAtTheLineStartInAnyCase) {
  struct Case {
    const char* line;
    bool matched;
    std::int64_t length;
    bool consistent;
  };
  const Case cases[] = {
      {"Content-Length: 1234\r\n", true, 1234, true},
      {"content-length:1234\r\n", true, 1234, true},
      {"CONTENT-LENGTH: \t 77\r\n", true, 77, true},
      {"Content-Length: 5000000000\r\n", true, 5000000000LL, true},  // beyond 32 bits
      {"Content-Length: x\r\n", true, 0, true},
      {"Content-Length: 99999999999999999999999\r\n", true, 0, true},
      {"X-Old-Content-Length: 5\r\n", false, -1, true},
      {" Content-Length: 5\r\n", false, -1, true},
      // Lists: one value however often it is given; empty elements count for nothing.
      {"Content-Length: 100000, 100000\r\n", true, 100000, true},
      {"Content-Length: 100000,100000 ,\t100000\r\n", true, 100000, true},
      {"Content-Length: , 42,\r\n", true, 42, true},
      {"Content-Length: 100000, 50000\r\n", true, 100000, false},
      {"Content-Length: 50000, 100000\r\n", true, 50000, false},
      {"Content-Length: 7, x\r\n", true, 7, false},
  };
  for (const Case& c : cases) {
    std::int64_t length = -1;
    bool consistent = true;
    EXPECT_EQ(ReadContentLength(c.line, length, consistent), c.matched) << c.line;
    EXPECT_EQ(length, c.length) << c.line;
    EXPECT_EQ(consistent, c.consistent) << c.line;
  }
}

TEST(ReplyHeaders, ContentRangeGivesBoundsAndTotal) {
  struct Case {
    const char* line;
    bool matched;
    bool hasBytes;
    std::int64_t first, last, total;
  };
  const Case cases[] = {
      {"Content-Range: bytes 100-199/1000\r\n", true, true, 100, 199, 1000},
      {"content-range:bytes 0-0/1\r\n", true, true, 0, 0, 1},
      {"Content-Range: bytes 0-9/*\r\n", true, true, 0, 9, 0},
      {"Content-Range: bytes */1000\r\n", true, false, 0, 0, 1000},
      {"Content-Range: bytes 9-1/1000\r\n", true, false, 9, 0, 1000},
      {"Content-Range: bytes 0-4999999999/6000000000\r\n", true, true, 0, 4999999999LL,
       6000000000LL},
      {"X-Content-Range: bytes 1-2/3\r\n", false, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    ContentRange range;
    EXPECT_EQ(ReadContentRange(c.line, range), c.matched) << c.line;
    EXPECT_EQ(range.hasBytes, c.hasBytes) << c.line;
    if (range.hasBytes) {
      EXPECT_EQ(range.first, c.first) << c.line;
      EXPECT_EQ(range.last, c.last) << c.line;
    }
    EXPECT_EQ(range.total, c.total) << c.line;
  }
}

}  // namespace
