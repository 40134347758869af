// Byte ranges and size-only requests: only the requested bytes are passed
// on, and a reply that is not that range ends the transfer.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "RecordingObserver.h"
#include "download_services/ProxyInfo.h"
#include "download_services/detail/Service.h"
#include "support/HttpTestServer.h"

namespace {

using namespace hftp;

struct RangeCase {
  const char* name;
  std::string pathAndQuery;  // the resource has 10000 bytes
  std::int64_t first;
  std::int64_t last;
  const char* rangeSent;  // the Range header, "" for none
  TransferStatus end;
  std::int64_t offset;  // of the first byte passed on
  std::int64_t bytes;
  std::int64_t total;
};

std::ostream& operator<<(std::ostream& out, const RangeCase& c) { return out << c.name; }

const RangeCase kRangeCases[] = {
    {"Closed", "/data?n=10000", 100, 5099, "bytes=100-5099", Completed, 100, 5000, 10000},
    {"ClosedBehindRedirect", "/redirect?hops=1&page=300&n=10000", 100, 199, "bytes=100-199",
     Completed, 100, 100, 10000},
    // The server sends more than the range; the write callback cuts it.
    {"ClosedWithSurplus", "/data?n=10000&extra=700", 100, 5099, "bytes=100-5099", Completed, 100,
     5000, 10000},
    {"ShortRangeWithLongSurplus", "/data?n=10000&extra=5000", 0, 4095, "bytes=0-4095", Completed, 0,
     4096, 10000},
    // A 206 must say which bytes it holds, in one part that covers the range.
    {"ClosedWithoutContentRange", "/data?n=10000&crange=omit", 100, 199, "bytes=100-199",
     TransferFailed, 0, 0, 0},
    {"ClosedAnsweredWithAShorterRange", "/data?n=10000&crange=bytes%20100-149/10000", 100, 5099,
     "bytes=100-5099", TransferFailed, 0, 0, 10000},
    {"ClosedAnsweredInParts",
     "/data?n=10000&hdr=Content-Type:%20multipart/byteranges;%20boundary=B", 100, 199,
     "bytes=100-199", TransferFailed, 0, 0, 10000},
    {"ClosedAnsweredWithWholeBody", "/data?n=10000&range=ignore", 100, 5099, "bytes=100-5099",
     TransferFailed, 0, 0, 0},
    {"ClosedAnsweredWithAnotherRange", "/data?n=10000&crange=bytes%200-4999/10000", 100, 5099,
     "bytes=100-5099", TransferFailed, 0, 0, 10000},
    {"Open", "/data?n=10000", 2000, -1, "bytes=2000-", Completed, 2000, 8000, 10000},
    {"OpenWithLowerCaseHeaders", "/data?n=10000&lower=1", 2000, -1, "bytes=2000-", Completed, 2000,
     8000, 10000},
    {"OpenWithoutContentRange", "/data?n=10000&crange=omit", 2000, -1, "bytes=2000-",
     TransferFailed, 0, 0, 0},
    {"OpenFromZeroAnsweredWithWholeBody", "/data?n=10000&range=ignore", 0, -1, "bytes=0-",
     Completed, 0, 10000, 10000},
    {"OpenAnsweredWithWholeBody", "/data?n=10000&range=ignore", 2000, -1, "bytes=2000-",
     TransferFailed, 0, 0, 0},
    {"Suffix", "/data?n=10000", -1, 3000, "bytes=-3000", Completed, 7000, 3000, 10000},
    {"SuffixWithSurplus", "/data?n=10000&extra=100", -1, 3000, "bytes=-3000", Completed, 7000, 3000,
     10000},
    {"SuffixWithoutContentRange", "/data?n=10000&crange=omit", -1, 3000, "bytes=-3000",
     TransferFailed, 0, 0, 0},
    // A close-delimited 206 that ends before its range is in.
    {"ClosedEndingEarly", "/data?n=10000&length=none&cut=50", 100, 199, "bytes=100-199",
     TransferFailed, 100, 50, 10000},
    {"Unsatisfiable", "/data?n=10000", 20000, 20999, "bytes=20000-20999", HttpError, 0, 0, 0},
    {"SizeOnly", "/data?n=10000", 0, 0, "", SizeKnown, 0, 0, 10000},
    {"SizeOnlyLowerCase", "/data?n=10000&lower=1", 0, 0, "", SizeKnown, 0, 0, 10000},
    {"SizeOnlyBehindRedirects", "/redirect?hops=2&page=300&n=10000", 0, 0, "", SizeKnown, 0, 0,
     10000},
    {"SizeOnlyOfUnsizedReply", "/data?n=10000&chunked=1000", 0, 0, "", Completed, 0, 0, 0},
    {"SizeOnlyNotFound", "/data?status=404", 0, 0, "", NotFound, 0, 0, 0},
    // A size-only request asks no range, and its reply must be framed soundly.
    {"SizeOnlyOfDifferingLengths", "/data?n=10000&hdr=Content-Length:%205000", 0, 0, "", HttpError,
     0, 0, 0},
    {"SizeOnlyOfTheSameLengthTwice", "/data?n=10000&hdr=Content-Length:%2010000", 0, 0, "",
     SizeKnown, 0, 0, 10000},
    {"SizeOnlyOfAnUnaskedPart", "/data?n=5000&status=206&hdr=Content-Range:%20bytes%200-4999/10000",
     0, 0, "", TransferFailed, 0, 0, 10000},
    {"SizeOnlyOfAnUnaskedWhole",
     "/data?n=10000&status=206&hdr=Content-Range:%20bytes%200-9999/10000", 0, 0, "", SizeKnown, 0,
     0, 10000},
    {"SizeOnlyOfAChunkedUnaskedWhole",
     "/data?n=10000&status=206&chunked=1000&hdr=Content-Range:%20bytes%200-9999/10000", 0, 0, "",
     SizeKnown, 0, 0, 10000},
    // Bounds that only sum to 0 are a range, not a size query.
    {"BoundsSummingToZero", "/data?n=10000", 5, -5, "bytes=5-", Completed, 5, 9995, 10000},
};

class ServiceRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(ServiceRange, PassesOnExactlyTheRange) {
  const RangeCase& c = GetParam();
  const std::string tag = HttpTestServer::NewTag();
  auto observer = NewObserver();
  {
    detail::Service service(HttpTestServer::Url(c.pathAndQuery, tag), c.first, c.last, observer,
                            ProxyInfo(), "", "");
    service.Perform();
  }
  EXPECT_TRUE(observer->WellFormed());
  EXPECT_EQ(observer->Ends(), std::vector<TransferStatus>{c.end});
  EXPECT_EQ(static_cast<std::int64_t>(observer->body.size()), c.bytes);
  EXPECT_TRUE(HttpTestServer::IsPattern(observer->body, c.offset));
  EXPECT_EQ(observer->LastTotal(), c.total);

  const std::vector<HttpTestServer::LoggedRequest> log = HttpTestServer::Log(tag);
  ASSERT_FALSE(log.empty());
  std::string range;
  const bool sent = log.back().Header("Range", &range);
  EXPECT_EQ(sent ? range : std::string(), c.rangeSent);
}

INSTANTIATE_TEST_SUITE_P(Table, ServiceRange, ::testing::ValuesIn(kRangeCases),
                         [](const ::testing::TestParamInfo<RangeCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(ServiceRangeObserver, RefusingTheLastBlockOfARangeGetsNoCompleted) {
  for (const char* knobs : {"", "&extra=3000"}) {
    SCOPED_TRACE(knobs);
    auto observer = NewObserver();
    observer->refuseAtSize = 10000;
    {
      detail::Service service(
          HttpTestServer::Url(std::string("/data?n=20000") + knobs, HttpTestServer::NewTag()), 0,
          9999, observer, ProxyInfo(), "", "");
      service.Perform();
    }
    EXPECT_TRUE(observer->WellFormed());
    EXPECT_TRUE(observer->Ends().empty());
    EXPECT_LT(observer->body.size(), 10000u);
  }
}

TEST(ServiceRangeObserver, RefusingTheFirstBlockEndsTheTransferSilently) {
  for (std::int64_t last : {std::int64_t(-1), std::int64_t(9999)}) {
    auto observer = NewObserver();
    observer->refuseBlock = 0;
    {
      detail::Service service(HttpTestServer::Url("/data?n=20000", HttpTestServer::NewTag()), 0,
                              last, observer, ProxyInfo(), "", "");
      service.Perform();
    }
    EXPECT_EQ(observer->notes.size(), 1u) << "last " << last;
    EXPECT_TRUE(observer->body.empty());
  }
}

TEST(ServiceRangeArguments, AReversedRangeIsRefusedAtConstruction) {
  auto observer = NewObserver();
  EXPECT_THROW(detail::Service("http://127.0.0.1:1/", 200, 100, observer, ProxyInfo(), "", ""),
               std::invalid_argument);
  EXPECT_TRUE(observer->notes.empty());
}

}  // namespace
