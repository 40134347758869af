// Byte-exact replies through the transfer: the reply's reading is libcurl's,
// its framing is strict, and its values cannot overflow the transfer's
// arithmetic. Each row is one reply, sent as given, then the connection closes.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "RecordingObserver.h"
#include "download_services/ProxyInfo.h"
#include "download_services/detail/Service.h"
#include "support/HttpTestServer.h"
#include "support/RawReply.h"

namespace {

using namespace hftp;
using RawReply::Chunked;
using RawReply::Pattern;

enum Ask { Whole, Bytes, Post };

struct RawCase {
  const char* name;
  std::string reply;
  Ask ask;
  std::int64_t first, last;  // of Bytes; (0, 0) is a size-only request
  TransferStatus end;
  std::int64_t bytes;  // of the pattern, passed on
  std::int64_t total;
};

std::ostream& operator<<(std::ostream& out, const RawCase& c) { return out << c.name; }

const std::string k200 = "HTTP/1.1 200 OK\r\n";
const std::string k206 = "HTTP/1.1 206 Partial Content\r\n";
const std::string kChunked = "Transfer-Encoding: chunked\r\n";

const RawCase kRawCases[] = {
    // A line that starts with HTTP/ inside the headers is a header line.
    {"StatusLikeLineInAnUnaskedHalf",
     k206 + "Content-Range: bytes 0-499/1000\r\nContent-Length: 500\r\nHTTP/1.1 200 OK: x\r\n\r\n" +
         Pattern(500),
     Whole, -1, -1, TransferFailed, 0, 1000},
    {"StatusLikeLineInARedirectWithoutLocation",
     "HTTP/1.1 301 Moved Permanently\r\nHTTP/1.1 200 OK: x\r\nContent-Length: 500\r\n\r\n" +
         Pattern(500),
     Whole, -1, -1, HttpError, 0, 0},
    {"StatusLikeLineBetweenTwoLengths",
     k200 + "Content-Length: 500\r\nHTTP/1.1 200 OK: x\r\nContent-Length: 1000\r\n\r\n" +
         Pattern(1000),
     Whole, -1, -1, HttpError, 0, 0},
    // libcurl reads this as a 200.
    {"ProtocolNameInLowerCase",
     "http/1.1 404 Not Found\r\nContent-Length: 1000\r\n\r\n" + Pattern(1000), Whole, -1, -1,
     HttpError, 0, 0},
    // A line that begins with CR ends the headers, as for libcurl.
    {"CrCrLfEndsTheHeaders", k200 + "Content-Length: 1000\r\n\r\r\n" + Pattern(1000), Whole, -1, -1,
     Completed, 1000, 1000},
    {"CrCrLfAfterAnUnaskedPartsStatus",
     k206 + "\r\r\nContent-Range: bytes 0-999/1000\r\nContent-Length: 1000\r\n\r\n" + Pattern(1000),
     Whole, -1, -1, TransferFailed, 0, 0},
    {"CrCrLfAfterARangesStatus",
     k206 + "\r\r\nContent-Range: bytes 0-999/1000\r\nContent-Length: 1000\r\n\r\n" + Pattern(1000),
     Bytes, 0, 999, TransferFailed, 0, 0},
    {"CrCrLfAfterAPostsPartialStatus",
     k206 + "\r\r\nContent-Range: bytes 0-999/1000\r\nContent-Length: 1000\r\n\r\n" + Pattern(1000),
     Post, -1, -1, TransferFailed, 0, 0},
    // Framing.
    {"LengthWithASpaceInside", k200 + "Content-Length: 10 00\r\n\r\n" + Pattern(1000), Whole, -1,
     -1, HttpError, 0, 0},
    {"LengthWithAParameter", k200 + "Content-Length: 500;1000\r\n\r\n" + Pattern(1000), Whole, -1,
     -1, HttpError, 0, 0},
    {"LengthInHex", k200 + "Content-Length: 0x3e8\r\n\r\n" + Pattern(1000), Whole, -1, -1,
     HttpError, 0, 0},
    {"LengthPast2To63ThenZero",
     k200 + "Content-Length: 99999999999999999999\r\nContent-Length: 0\r\n\r\n", Whole, -1, -1,
     HttpError, 0, 0},
    {"Length2To63WithAShortBody",
     k200 + "Content-Length: 9223372036854775808\r\n\r\n" + Pattern(100), Whole, -1, -1, HttpError,
     0, 0},
    {"ChunkedTwice",
     k200 + kChunked + kChunked + "\r\n" + Chunked(Chunked(Pattern(1000), 300), 500), Whole, -1, -1,
     HttpError, 0, 0},
    {"GzipThenChunked",
     k200 + "Transfer-Encoding: gzip, chunked\r\n\r\n" + Chunked(Pattern(1000), 300), Whole, -1, -1,
     HttpError, 0, 0},
    // Ranges.
    {"RangeWithoutContentRange", k206 + "Content-Length: 1000\r\n\r\n" + Pattern(1000), Bytes, 0,
     999, TransferFailed, 0, 0},
    {"RangeAsMultipart",
     k206 + "Content-Type: multipart/byteranges; boundary=B\r\nContent-Length: 1000\r\n\r\n" +
         Pattern(1000),
     Bytes, 0, 999, TransferFailed, 0, 0},
    {"ContentRangeShorterThanTheRange",
     k206 + "Content-Range: bytes 0-499/1000\r\nContent-Length: 500\r\n\r\n" + Pattern(500), Bytes,
     0, 999, TransferFailed, 0, 1000},
    {"ContentRangeTo2To63Less1OfAnOpenRange",
     k206 + "Content-Range: bytes 0-9223372036854775807/*\r\n\r\n" + Pattern(1000), Bytes, 0, -1,
     TransferFailed, 0, 0},
    {"ContentRangeTo2To63Less1Unasked",
     k206 + "Content-Range: bytes 0-9223372036854775807/*\r\n\r\n" + Pattern(1000), Whole, -1, -1,
     TransferFailed, 0, 0},
    {"ContentRangePast2To63",
     k206 + "Content-Range: bytes 0-99999999999999999999/1000\r\n\r\n" + Pattern(1000), Bytes, 0,
     999, TransferFailed, 0, 0},
    {"Range",
     k206 + "Content-Range: bytes 0-999/5000\r\nContent-Length: 1000\r\n\r\n" + Pattern(1000),
     Bytes, 0, 999, Completed, 1000, 5000},
    // Size-only requests.
    {"SizeOnlyOfNoContent", "HTTP/1.1 204 No Content\r\nContent-Length: 1000\r\n\r\n", Bytes, 0, 0,
     Completed, 0, 0},
    {"SizeOnly", k200 + "Content-Length: 1000\r\n\r\n" + Pattern(1000), Bytes, 0, 0, SizeKnown, 0,
     1000},
    // Replies that stay sound.
    {"EqualLengthsInAList", k200 + "Content-Length: 1000, 1000\r\n\r\n" + Pattern(1000), Whole, -1,
     -1, Completed, 1000, 1000},
    {"LeadingZeros", k200 + "Content-Length: 0001000\r\n\r\n" + Pattern(1000), Whole, -1, -1,
     Completed, 1000, 1000},
    {"WhiteSpaceAroundTheLength", k200 + "Content-Length: \t1000 \t\r\n\r\n" + Pattern(1000), Whole,
     -1, -1, Completed, 1000, 1000},
    {"LengthWithChunked",
     k200 + "Content-Length: 1000\r\n" + kChunked + "\r\n" + Chunked(Pattern(3000), 700), Whole, -1,
     -1, Completed, 3000, 0},
    {"Http10ToTheClose", "HTTP/1.0 200 OK\r\n\r\n" + Pattern(3000), Whole, -1, -1, Completed, 3000,
     0},
    {"InterimRepliesBeforeTheReply",
     "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </a>\r\n\r\n" + k200 +
         "Content-Length: 1000\r\n\r\n" + Pattern(1000),
     Whole, -1, -1, Completed, 1000, 1000},
    {"TrailersAfterTheBody",
     k200 + "Content-Length: 1000\r\n" + kChunked + "\r\n" +
         Chunked(Pattern(1000), 300, "HTTP/1.1 404 Not Found: x\r\nContent-Length: 5\r\n"),
     Whole, -1, -1, Completed, 1000, 0},
};

class ServiceRawReply : public ::testing::TestWithParam<RawCase> {};

TEST_P(ServiceRawReply, EndsAsItsFramingSays) {
  const RawCase& c = GetParam();
  const std::string url =
      HttpTestServer::Url(RawReply::PathAndQuery(c.reply), HttpTestServer::NewTag());
  auto observer = NewObserver();
  {
    std::unique_ptr<detail::Service> service;
    if (c.ask == Whole) {
      service.reset(new detail::Service(url, observer, ProxyInfo(), "", ""));
    } else if (c.ask == Bytes) {
      service.reset(new detail::Service(url, c.first, c.last, observer, ProxyInfo(), "", ""));
    } else {
      service.reset(new detail::Service(url, std::string("body"), observer, ProxyInfo(), "", ""));
    }
    service->Perform();
  }
  EXPECT_TRUE(observer->WellFormed());
  EXPECT_EQ(observer->Ends(), std::vector<TransferStatus>{c.end});
  EXPECT_EQ(static_cast<std::int64_t>(observer->body.size()), c.bytes);
  EXPECT_TRUE(HttpTestServer::IsPattern(observer->body, 0));
  EXPECT_EQ(observer->LastTotal(), c.total);
}

INSTANTIATE_TEST_SUITE_P(Table, ServiceRawReply, ::testing::ValuesIn(kRawCases),
                         [](const ::testing::TestParamInfo<RawCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
