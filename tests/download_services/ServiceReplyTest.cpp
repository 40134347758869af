// How a GET ends for each behaviour of the server: the final status, the
// bytes passed on, the total size and the block sizes.

#include <gtest/gtest.h>

#include <string>

#include "download_services/ProxyInfo.h"
#include "download_services/detail/Service.h"
#include "support/HttpTestServer.h"
#include "RecordingObserver.h"

namespace {

using namespace hftp;

const std::int64_t kAny = -1;

struct ReplyCase {
  const char* name;
  std::string pathAndQuery;  // "" for a port where nothing listens
  TransferStatus end;
  std::int64_t bytes;              // body bytes passed on, from offset 0
  std::int64_t total;              // total size at the end, or kAny
  const char* host = "127.0.0.1";  // with user info, when the URL carries credentials
};

std::ostream& operator<<(std::ostream& out, const ReplyCase& c) { return out << c.name; }

const ReplyCase kReplyCases[] = {
    {"Sized", "/data?n=100000", Completed, 100000, 100000},
    {"Chunked", "/data?n=50000&chunked=7000", Completed, 50000, 0},
    {"ChunkedInOneByteChunks", "/data?n=300&chunked=1", Completed, 300, 0},
    {"Empty", "/data?n=0", Completed, 0, 0},
    {"WithoutContentLength", "/data?n=9000&length=none", Completed, 9000, 0},
    {"LowerCaseHeaderNames", "/data?n=9000&lower=1", Completed, 9000, 9000},
    {"NotFound", "/data?status=404", NotFound, 0, 0},
    {"NotFoundWithoutReason", "/data?status=404&reason=", NotFound, 0, 0},
    {"Unauthorized", "/data?status=401", HttpError, 0, 0},
    {"Forbidden", "/data?status=403", HttpError, 0, 0},
    {"RangeNotSatisfiable", "/data?status=416", HttpError, 0, 0},
    {"ServerError", "/data?status=500", HttpError, 0, 0},
    {"ThreeRedirects", "/redirect?hops=3&n=5000", Completed, 5000, 5000},
    // The 3xx pages' lengths are not the resource's size.
    {"RedirectToUnsizedReply", "/redirect?hops=2&page=300&n=5000&chunked=1000", Completed, 5000, 0},
    {"RedirectToNotFound", "/redirect?hops=1&status=404", NotFound, 0, 0},
    {"ElevenRedirects", "/redirect?hops=11", TransferFailed, 0, kAny},
    {"ShortBody", "/data?n=5000&length=8000", TransferFailed, 5000, 8000},
    {"TruncatedChunked", "/data?n=5000&chunked=1000&cut=2500", TransferFailed, 2500, 0},
    {"ConnectionRefused", "", ConnectionFailed, 0, 0},
    {"ClosedWithoutReply", "/raw", HttpError, 0, 0},
    {"NoStatusLine", "/raw?bytes=just%20text%0D%0A", BadUrl, 0, 0},
    {"ForcedGzip", "/data?n=1000&gzip=1", HttpError, 0, kAny},
    // libcurl handles a closing connection; the words change nothing, in any case.
    {"ConnectionUpperCaseClose", "/data?n=3000&close=CLOSE", Completed, 3000, 3000},
    {"ConnectionClose", "/data?n=3000&close=close", Completed, 3000, 3000},
    {"CloseWordsInsideAnotherHeader", "/data?n=3000&hdr=X-Note:%20Connection:%20CLOSE", Completed,
     3000, 3000},
    // Only a final 2xx completes; a 3xx that libcurl does not follow passes nothing on.
    {"FoundWithoutLocation", "/data?status=302&n=500", HttpError, 0, kAny},
    {"MultipleChoicesWithoutLocation", "/data?status=300&n=500", HttpError, 0, kAny},
    {"NoContent", "/data?status=204&n=0", Completed, 0, 0},
    {"TenRedirects", "/redirect?hops=10&n=5000", Completed, 5000, 5000},
    {"BasicCredentialsInTheUrl", "/auth?user=someone&pass=secret&n=2000", Completed, 2000, 2000,
     "someone:secret@127.0.0.1"},
    {"WrongCredentialsInTheUrl", "/auth?user=someone&pass=secret", HttpError, 0, kAny,
     "someone:guess@127.0.0.1"},
    // A name, so that libcurl's resolver runs.
    {"HostName", "/data?n=2000", Completed, 2000, 2000, "localhost"},
    // Stalls, with the stall time shortened to kStallSeconds for this table.
    {"Trickle", "/data?n=3000&rate=1024", Completed, 3000, 3000},
    {"StallInTheBody", "/data?n=100000&stall=5000", ConnectionFailed, 5000, 100000},
    {"StallBeforeTheFirstByte", "/silent", ConnectionFailed, 0, 0},
    // The status line and half a header, then the connection closes.
    {"CutInsideTheHeaders", "/raw?bytes=HTTP/1.1%20200%20OK%0D%0AContent-Le", TransferFailed, 0,
     kAny},
    // After a redirect whose headers ended, the final reply is cut inside its own.
    {"RedirectThenCutInsideTheHeaders",
     "/redirect?to=/raw&bytes=HTTP/1.1%20200%20OK%0D%0AContent-Le", TransferFailed, 0, kAny},
    // Differing lengths leave the reply's end unknown; equal ones count as one.
    {"LongerLengthThenShorter", "/data?n=100000&hdr=Content-Length:%2050000", HttpError, 0, kAny},
    {"ShorterLengthThenLonger", "/data?n=100000&length=50000&hdr=Content-Length:%20100000",
     HttpError, 0, kAny},
    {"DifferingLengthsInOneList", "/data?n=100000&length=100000,%2050000", HttpError, 0, kAny},
    {"DifferingLengthsOnARedirect", "/redirect?hops=1&pagehdr=Content-Length:%201", HttpError, 0,
     kAny},
    {"TheSameLengthTwice", "/data?n=100000&hdr=Content-Length:%20100000", Completed, 100000,
     100000},
    {"TheSameLengthListedTwice", "/data?n=100000&length=100000,%20100000", Completed, 100000,
     100000},
    // A 206 to a request without a range must hold the whole resource.
    {"UnaskedPartOfTheResource",
     "/data?n=100000&status=206&hdr=Content-Range:%20bytes%200-99999/200000", TransferFailed, 0,
     kAny},
    {"UnaskedPartFromTheMiddle",
     "/data?n=100000&status=206&hdr=Content-Range:%20bytes%20100000-199999/200000", TransferFailed,
     0, kAny},
    {"UnaskedPartWithoutContentRange", "/data?n=100000&status=206", TransferFailed, 0, kAny},
    // The length matches the total: only the range itself tells.
    {"UnaskedPartStartingPastZero",
     "/data?n=100000&status=206&hdr=Content-Range:%20bytes%2050000-99999/100000", TransferFailed, 0,
     100000},
    {"UnaskedPartEndingShortOfTheTotal",
     "/data?n=100000&status=206&hdr=Content-Range:%20bytes%200-49999/100000", TransferFailed, 0,
     100000},
    {"UnaskedWholeResource",
     "/data?n=100000&status=206&hdr=Content-Range:%20bytes%200-99999/100000", Completed, 100000,
     100000},
    {"UnaskedWholeResourceChunked",
     "/data?n=100000&status=206&chunked=4000&hdr=Content-Range:%20bytes%200-99999/100000",
     Completed, 100000, 100000},
    {"UnaskedWholeResourceShorterThanItsLength",
     "/data?n=50000&status=206&hdr=Content-Range:%20bytes%200-99999/100000", TransferFailed, 0,
     kAny},
    {"UnaskedWholeResourceEndingEarly",
     "/data?n=50000&status=206&length=none&hdr=Content-Range:%20bytes%200-99999/100000",
     TransferFailed, 50000, 100000},
    // Header values that hold a status line or a size header name.
    {"MisleadingHeaders",
     "/data?n=3000&chunked=1000&hdr=X-Note:%20HTTP/1.1%20404%20Not%20Found"
     "&hdr=X-Old-Content-Length:%2077",
     Completed, 3000, 0},
};

// Shortens the stall time of the transfers made while it lives; the default
// comes back when it ends, also when a test fails inside its scope.
class StallSecondsOverride {
 public:
  explicit StallSecondsOverride(long seconds) {
    detail::Service::SetStallSecondsForTesting(seconds);
  }
  ~StallSecondsOverride() { detail::Service::SetStallSecondsForTesting(0); }
  StallSecondsOverride(const StallSecondsOverride&) = delete;
  StallSecondsOverride& operator=(const StallSecondsOverride&) = delete;
};

const long kStallSeconds = 2;

class ServiceReply : public ::testing::TestWithParam<ReplyCase> {
 protected:
  StallSecondsOverride stall_{kStallSeconds};
};

TEST_P(ServiceReply, EndsWithItsStatusAndPassesTheBodyOn) {
  const ReplyCase& c = GetParam();
  const std::string tag = HttpTestServer::NewTag();
  const std::string url =
      c.pathAndQuery.empty()
          ? "http://127.0.0.1:" + std::to_string(HttpTestServer::UnusedLoopbackPort()) + "/data"
          : HttpTestServer::Url(c.pathAndQuery, tag).replace(7, 9, c.host);  // after "http://"
  auto observer = NewObserver();
  {
    detail::Service service(url, observer, ProxyInfo(), "", "");
    service.Perform();
  }
  EXPECT_TRUE(observer->WellFormed());
  EXPECT_EQ(observer->Ends(), std::vector<TransferStatus>{c.end});
  EXPECT_EQ(static_cast<std::int64_t>(observer->body.size()), c.bytes);
  EXPECT_TRUE(HttpTestServer::IsPattern(observer->body, 0));
  if (c.total != kAny) {
    EXPECT_EQ(observer->LastTotal(), c.total);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ServiceReply, ::testing::ValuesIn(kReplyCases),
                         [](const ::testing::TestParamInfo<ReplyCase>& info) {
                           return std::string(info.param.name);
                         });

// The limit a transfer hands to libcurl unless a test shortens it; a stall
// test cannot wait that long.
TEST(ServiceStallLimit, IsOneBytePerSecondForSixtySecondsOutsideAnOverridesScope) {
  const std::string url = HttpTestServer::Url("/data", HttpTestServer::NewTag());
  auto observer = NewObserver();
  const auto limit = [&] {
    return detail::Service(url, observer, ProxyInfo(), "", "").GetStallLimit();
  };
  EXPECT_EQ(limit().bytesPerSecond, 1);
  EXPECT_EQ(limit().seconds, 60);
  {
    StallSecondsOverride shorter(5);
    EXPECT_EQ(limit().seconds, 5);
  }
  EXPECT_EQ(limit().seconds, 60) << "the override outlived its scope";
}

TEST(ServiceReplyBlocks, DataBlocksCarryTheTotalSizeOfTheReply) {
  auto observer = NewObserver();
  {
    detail::Service service(HttpTestServer::Url("/data?n=20000", HttpTestServer::NewTag()),
                            observer, ProxyInfo(), "", "");
    service.Perform();
  }
  ASSERT_GT(observer->notes.size(), 2u);
  for (const Notification& note : observer->notes) EXPECT_EQ(note.totalSize, 20000);
}

}  // namespace
