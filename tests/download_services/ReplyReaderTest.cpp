// The reading of a transfer's replies, without a server: each row feeds the
// header lines of its replies, with what libcurl reports of each, then the
// body in blocks of 4096 bytes, and checks how the transfer ends, how many
// body bytes the observer got and the size it was told.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "download_services/detail/ReplyReader.h"

namespace {

using namespace hftp;
using namespace hftp::detail;

// Drives a ReplyReader through whole transfers, one table row at a time. The small builders make
// requests, header lines and complete replies, so that a row spells out only what is unusual about
// it. The single parameterised test then calls Read for each header line, Body for each block and
// End once, in that order; as soon as Read answers anything but Data, the remaining calls are
// skipped and that answer is the result. Each row has a reader of its own, which keeps its state
// across all replies of the row.
const std::int64_t kMax = INT64_MAX;

// Relies on the defaults of Request meaning a plain GET of the whole resource. The other builders
// start from the same defaults and change only the fields they name.
Request Get() { return Request(); }
// Bounds are inclusive, and -1 marks a missing one. Range(100, 199) asks for 100 bytes, Range(100,
// -1) for everything from byte 100 on, and Range(-1, 300) for the last 300 bytes, where last is a
// count and not a position.
Request Range(std::int64_t first, std::int64_t last) {
  Request request;
  request.ranged = true;
  request.first = first;
  request.last = last;
  return request;
}
// The ranged flag stays unset, so a 206 is judged as an unasked part: "0-4999/10000" fails the
// transfer, while "0-9999/10000" yields the size.
Request SizeOnly() {
  Request request;
  request.sizeOnly = true;
  request.first = request.last = 0;
  return request;
}
// The range stands in the caller's own header lines, so the reader is not given its bounds. A 206
// for a part is then accepted, and the total expected is the 100 bytes of the reply, not the 1000
// of its Content-Range.
Request GetWithRangeHeader() {
  Request request;
  request.rangeInHeaders = true;
  return request;
}

// One reply's header lines, as libcurl reports it: its status code, the
// redirects followed before it, and the body length it frames (-1: none).
struct Block {
  // Given apart from the status line because the two can disagree: ProtocolNameInLowerCase has 404
  // in its line and 200 here.
  long code;
  // Holds the status line, the fields and the blank line, plus trailers if a row has them. Leaving
  // out the blank line stands for headers that were cut off.
  std::string lines;
  // The reader holds this against the Content-Length it read itself: a line of 1000 with 500 here
  // ends in HttpError.
  std::int64_t curlLength = -1;
  // Counts the redirects before this reply, not the reply itself, so the first 302 has 0 and the
  // reply after two of them has 2.
  long redirects = 0;
};

struct ReaderCase {
  const char* name;
  Request request;
  std::vector<Block> replies;
  // Independent of the announced length, which lets a row end early or run over.
  std::int64_t body;       // bytes that libcurl offers after the headers
  // Handed to End only if no header line ended the transfer and no block was cut.
  TransferStatus curlEnd;  // libcurl's result, when the transfer gets that far
  TransferStatus end;
  // Sum of what Body let through, which can be less than what was offered, as in RangeWithSurplus:
  // 700 offered, 100 passed.
  std::int64_t passed;
  // 0 stands for an unknown size. A refused reply can still have a total:
  // ContentRangeFromAnotherByte passes nothing and yet reports 1000.
  std::int64_t total;
};

// GoogleTest prints the parameter of a failed test through this operator; without it the output
// would be a dump of the object's bytes.
std::ostream& operator<<(std::ostream& out, const ReaderCase& c) { return out << c.name; }

// These strings are built at run time, in the order of their definition, and kCases is built from
// them. They have to stay above the table, or its rows would read strings not yet constructed.
const std::string k200 = "HTTP/1.1 200 OK\r\n";
const std::string k206 = "HTTP/1.1 206 Partial Content\r\n";
const std::string kEnd = "\r\n";

std::string LengthLine(std::int64_t length) {
  return "Content-Length: " + std::to_string(length) + "\r\n";
}
std::string RangeLine(const char* range) {
  return std::string("Content-Range: bytes ") + range + "\r\n";
}
const std::string kChunked = "Transfer-Encoding: chunked\r\n";

// By default libcurl reports no length, as for a chunked reply or one that runs to the close. A
// row with a usable Content-Length and no chunked coding has to pass the length too, or the two
// would disagree.
Block At(long code, const std::string& lines, std::int64_t curlLength = -1, long redirects = 0) {
  return {code, lines, curlLength, redirects};
}
// Lets a row list its replies in the order they arrive, one or several, without another level of
// braces.
template <class... Blocks>
std::vector<Block> Replies(Blocks... blocks) {
  return {blocks...};
}

// The line and libcurl's length agree, so the framing is sound and a row built on this fails, if
// it does, for another reason.
Block Ok(std::int64_t length) { return {200, k200 + LengthLine(length) + kEnd, length}; }
// Without a Content-Length when length is -1.
Block Partial(const char* range, std::int64_t length) {
  // With -1 the Content-Length line is left out and libcurl's length becomes -1 as well, so both
  // sides agree that no length is known.
  return {206, k206 + RangeLine(range) + (length >= 0 ? LengthLine(length) : "") + kEnd, length};
}
// Carries a body length of 64 of its own, which must not stick to the next reply:
// RedirectThenTheReply expects a total of 1000.
Block Redirect(long redirects) {
  return {302, "HTTP/1.1 302 Found\r\nLocation: /next\r\n" + LengthLine(64) + kEnd, 64, redirects};
}

const ReaderCase kCases[] = {
    // Where a reply starts and ends is libcurl's reading.
    {"StatusLikeLineInAnUnaskedPartOfTheResource", Get(),
     Replies(At(
         206,
         k206 + RangeLine("0-49999/100000") + LengthLine(50000) + "HTTP/1.1 200 OK: x\r\n" + kEnd,
         50000)),
     50000, Completed, TransferFailed, 0, 100000},
    {"StatusLikeLineInARedirectWithoutLocation", Get(),
     Replies(At(301, "HTTP/1.1 301 Moved\r\nHTTP/1.1 200 OK: x\r\n" + LengthLine(10) + kEnd, 10)),
     10, Completed, HttpError, 0, 0},
    {"TwoLengthsAroundAStatusLikeLine", Get(),
     Replies(At(200, k200 + LengthLine(500) + "HTTP/1.1 200 OK: x\r\n" + LengthLine(1000) + kEnd,
                1000)),
     1000, Completed, HttpError, 0, 0},
    {"CrCrLfEndsAnUnaskedPartsHeaders", Get(), Replies(At(206, k206 + "\r\r\n")), 1000, Completed,
     TransferFailed, 0, 0},
    {"CrCrLfEndsARangesHeaders", Range(0, 999), Replies(At(206, k206 + "\r\r\n")), 1000, Completed,
     TransferFailed, 0, 0},
    {"CrAndTextEndsTheHeaders", Get(), Replies(At(200, k200 + "\rX-Note: 1\n")), 100, Completed,
     Completed, 100, 0},
    {"InterimReplyBeforeTheReply", Get(),
     Replies(At(100, "HTTP/1.1 100 Continue\r\n" + kEnd), Ok(1000)), 1000, Completed, Completed,
     1000, 1000},
    {"InterimRepliesLengthsCountForNothing", Get(),
     Replies(
         At(103,
            "HTTP/1.1 103 Early Hints\r\nContent-Length: x\r\nTransfer-Encoding: gzip\r\n" + kEnd),
         At(102, "HTTP/1.1 102 Processing\r\n" + LengthLine(5) + kEnd), Ok(1000)),
     1000, Completed, Completed, 1000, 1000},
    {"TrailersAreNotAReply", Get(),
     Replies(At(200, k200 + LengthLine(3000) + kChunked + kEnd + LengthLine(5) +
                         "HTTP/1.1 404 Not Found: x\r\n")),
     3000, Completed, Completed, 3000, 0},
    {"RedirectThenTheReply", Get(),
     Replies(Redirect(0), Redirect(1), At(200, k200 + LengthLine(1000) + kEnd, 1000, 2)), 1000,
     Completed, Completed, 1000, 1000},
    {"AFinalRedirectIsNotTheResource", Get(), Replies(Redirect(0)), 64, Completed, HttpError, 0, 0},
    {"DifferingLengthsOnARedirect", Get(),
     Replies(At(302, "HTTP/1.1 302 Found\r\n" + LengthLine(64) + LengthLine(1) + kEnd, 64)), 0,
     Completed, HttpError, 0, 0},
    {"CutInsideTheHeaders", Get(), Replies(At(200, k200 + LengthLine(10))), 0, Completed,
     TransferFailed, 0, 0},
    // libcurl reads this as a 200.
    {"ProtocolNameInLowerCase", Get(),
     Replies(At(200, "http/1.1 404 Not Found\r\n" + LengthLine(10) + kEnd, 10)), 10, Completed,
     HttpError, 0, 0},
    {"NotFound", Get(), Replies(At(404, "HTTP/1.1 404 Not Found\r\n" + LengthLine(10) + kEnd, 10)),
     0, Completed, NotFound, 0, 0},
    {"ServerError", Get(), Replies(At(500, "HTTP/1.1 500 Oops\r\n" + kEnd)), 0, Completed,
     HttpError, 0, 0},
    {"NotFoundAfterARedirect", Get(),
     Replies(Redirect(0), At(404, "HTTP/1.1 404 Not Found\r\n", -1, 1)), 0, Completed, NotFound, 0,
     0},
    // Framing.
    {"LengthWithASpaceInside", Get(),
     Replies(At(200, k200 + "Content-Length: 10 00\r\n" + kEnd, 10)), 1000, Completed, HttpError, 0,
     0},
    {"LengthWithAParameter", Get(),
     Replies(At(200, k200 + "Content-Length: 500;1000\r\n" + kEnd, 500)), 1000, Completed,
     HttpError, 0, 0},
    {"LengthInHex", Get(), Replies(At(200, k200 + "Content-Length: 0x3e8\r\n" + kEnd, 0)), 1000,
     Completed, HttpError, 0, 0},
    {"LengthPast2To63ThenZero", Get(),
     Replies(At(200, k200 + "Content-Length: 99999999999999999999\r\n" + LengthLine(0) + kEnd, 0)),
     0, Completed, HttpError, 0, 0},
    {"Length2To63", Get(),
     Replies(At(200, k200 + "Content-Length: 9223372036854775808\r\n" + kEnd)), 100, Completed,
     HttpError, 0, 0},
    {"Length2To63Less1", Get(), Replies(Ok(kMax)), 5000, TransferFailed, TransferFailed, 5000,
     kMax},
    {"LengthFoldedOnTwoLines", Get(),
     Replies(At(200, k200 + LengthLine(10) + " 00\r\n" + kEnd, 10)), 10, Completed, HttpError, 0,
     0},
    {"DifferingLengthsInOneList", Get(),
     Replies(At(200, k200 + "Content-Length: 1000, 500\r\n" + kEnd, 1000)), 1000, Completed,
     HttpError, 0, 0},
    {"LibcurlFramesAnotherLength", Get(), Replies(At(200, k200 + LengthLine(1000) + kEnd, 500)),
     500, Completed, HttpError, 0, 0},
    {"ChunkedTwice", Get(), Replies(At(200, k200 + kChunked + kChunked + kEnd)), 100, Completed,
     HttpError, 0, 0},
    {"ChunkedTwiceInOneLine", Get(),
     Replies(At(200, k200 + "Transfer-Encoding: chunked, chunked\r\n" + kEnd)), 100, Completed,
     HttpError, 0, 0},
    {"GzipThenChunked", Get(),
     Replies(At(200, k200 + "Transfer-Encoding: gzip, chunked\r\n" + kEnd)), 100, Completed,
     HttpError, 0, 0},
    {"IdentityCoding", Get(), Replies(At(200, k200 + "Transfer-Encoding: identity\r\n" + kEnd)),
     100, Completed, HttpError, 0, 0},
    {"ChunkedFoldedOnTwoLines", Get(), Replies(At(200, k200 + kChunked + "\tchunked\r\n" + kEnd)),
     100, Completed, HttpError, 0, 0},
    // Replies that stay sound.
    {"EqualLengthsInAList", Get(),
     Replies(At(200, k200 + "Content-Length: 1000,1000, 1000\r\n" + kEnd, 1000)), 1000, Completed,
     Completed, 1000, 1000},
    {"TheSameLengthTwice", Get(),
     Replies(At(200, k200 + LengthLine(1000) + LengthLine(1000) + kEnd, 1000)), 1000, Completed,
     Completed, 1000, 1000},
    {"LeadingZeros", Get(), Replies(At(200, k200 + "Content-Length: 0001000\r\n" + kEnd, 1000)),
     1000, Completed, Completed, 1000, 1000},
    {"WhiteSpaceAroundTheLength", Get(),
     Replies(At(200, k200 + "Content-Length:\t 1000 \t\r\n" + kEnd, 1000)), 1000, Completed,
     Completed, 1000, 1000},
    {"LengthWithChunked", Get(), Replies(At(200, k200 + LengthLine(1000) + kChunked + kEnd)), 3000,
     Completed, Completed, 3000, 0},
    {"Http10ToTheClose", Get(), Replies(At(200, "HTTP/1.0 200 OK\r\n" + kEnd)), 9000, Completed,
     Completed, 9000, 0},
    {"FoldedOtherField", Get(),
     Replies(At(200, k200 + "X-Note: a\r\n b\r\n" + LengthLine(10) + kEnd, 10)), 10, Completed,
     Completed, 10, 10},
    {"NoContentIgnoresItsFraming", Get(),
     Replies(At(
         204, "HTTP/1.1 204 No Content\r\nContent-Length: x\r\n" + kChunked + kChunked + kEnd, 0)),
     0, Completed, Completed, 0, 0},
    // Byte ranges.
    {"Range", Range(100, 199), Replies(Partial("100-199/1000", 100)), 100, Completed, Completed,
     100, 1000},
    {"RangeEndingEarly", Range(100, 199), Replies(Partial("100-199/1000", 100)), 50, Completed,
     TransferFailed, 50, 1000},
    {"RangeWithSurplus", Range(100, 199), Replies(Partial("100-199/1000", 700)), 700, Completed,
     Completed, 100, 1000},
    {"RangeWithoutContentRange", Range(100, 199),
     Replies(At(206, k206 + LengthLine(100) + kEnd, 100)), 100, Completed, TransferFailed, 0, 0},
    {"RangeAsMultipart", Range(100, 199),
     Replies(At(206, k206 + RangeLine("100-199/1000") +
                         "Content-Type: multipart/byteranges; boundary=B\r\n" + kEnd)),
     300, Completed, TransferFailed, 0, 1000},
    {"RangeWithTwoContentRanges", Range(100, 199),
     Replies(At(206, k206 + RangeLine("100-199/1000") + RangeLine("100-199/1000") + kEnd)), 100,
     Completed, TransferFailed, 0, 0},
    {"ContentRangeShorterThanTheRange", Range(100, 199), Replies(Partial("100-149/1000", 50)), 50,
     Completed, TransferFailed, 0, 1000},
    {"ContentRangeFromAnotherByte", Range(100, 199), Replies(Partial("0-199/1000", 200)), 200,
     Completed, TransferFailed, 0, 1000},
    {"ContentRangeBeyondTheRange", Range(100, 199), Replies(Partial("100-299/1000", 200)), 200,
     Completed, Completed, 100, 1000},
    {"RangePastTheResourcesEnd", Range(100, 1999), Replies(Partial("100-999/1000", 900)), 900,
     Completed, Completed, 900, 1000},
    {"OpenRange", Range(100, -1), Replies(Partial("100-999/1000", 900)), 900, Completed, Completed,
     900, 1000},
    {"OpenRangeNotToTheEnd", Range(100, -1), Replies(Partial("100-499/1000", 400)), 400, Completed,
     TransferFailed, 0, 1000},
    {"OpenRangeOfUnknownSize", Range(100, -1), Replies(Partial("100-499/*", 400)), 400, Completed,
     Completed, 400, 0},
    {"Suffix", Range(-1, 300), Replies(Partial("700-999/1000", 300)), 300, Completed, Completed,
     300, 1000},
    {"SuffixNotAtTheEnd", Range(-1, 300), Replies(Partial("600-899/1000", 300)), 300, Completed,
     TransferFailed, 0, 1000},
    {"SuffixOfUnknownSize", Range(-1, 300), Replies(Partial("700-999/*", 300)), 300, Completed,
     TransferFailed, 0, 0},
    {"SuffixLongerThanTheResource", Range(-1, 5000), Replies(Partial("0-999/1000", 1000)), 1000,
     Completed, Completed, 1000, 1000},
    {"RangeAnsweredWithTheWholeBody", Range(100, 199), Replies(Ok(1000)), 1000, Completed,
     TransferFailed, 0, 0},
    {"RangeFromZeroAnsweredWithTheWholeBody", Range(0, -1), Replies(Ok(1000)), 1000, Completed,
     Completed, 1000, 1000},
    {"RangeAnsweredWithNoContent", Range(100, 199),
     Replies(At(204, "HTTP/1.1 204 No Content\r\n" + kEnd)), 0, Completed, TransferFailed, 0, 0},
    // Values at and past 2^63-1.
    {"OpenRangeFromZeroTo2To63Less1", Range(0, -1), Replies(Partial("0-9223372036854775807/*", -1)),
     100, Completed, TransferFailed, 0, 0},
    {"RangeTo2To63Less1", Range(0, kMax), Replies(Partial("0-9223372036854775807/*", -1)), 100,
     Completed, TransferFailed, 0, 0},
    {"ContentRangePast2To63", Range(0, 999), Replies(Partial("0-99999999999999999999/1000", 1000)),
     1000, Completed, TransferFailed, 0, 0},
    {"LastByteOfTheLargestResource", Range(kMax - 1, kMax),
     Replies(Partial("9223372036854775806-9223372036854775806/9223372036854775807", 1)), 1,
     Completed, Completed, 1, kMax},
    {"SuffixOf2To63Less1Bytes", Range(-1, kMax), Replies(Partial("0-999/1000", 1000)), 1000,
     Completed, Completed, 1000, 1000},
    // A 206 to a request that asked no range must be the whole resource.
    {"UnaskedWholeResource", Get(), Replies(Partial("0-99999/100000", 100000)), 100000, Completed,
     Completed, 100000, 100000},
    {"UnaskedWholeResourceChunked", Get(),
     Replies(At(206, k206 + RangeLine("0-9999/10000") + kChunked + kEnd)), 10000, Completed,
     Completed, 10000, 10000},
    {"UnaskedWholeResourceEndingEarly", Get(),
     Replies(At(206, k206 + RangeLine("0-9999/10000") + kEnd)), 5000, Completed, TransferFailed,
     5000, 10000},
    {"UnaskedPartFromTheMiddle", Get(), Replies(Partial("50000-99999/100000", 100000)), 100000,
     Completed, TransferFailed, 0, 100000},
    {"UnaskedPartEndingShortOfTheTotal", Get(), Replies(Partial("0-49999/100000", 100000)), 100000,
     Completed, TransferFailed, 0, 100000},
    {"UnaskedPartOfUnknownSize", Get(), Replies(Partial("0-99999/*", 100000)), 100000, Completed,
     TransferFailed, 0, 0},
    {"UnaskedWholeResourceOfAnotherLength", Get(), Replies(Partial("0-99999/100000", 50000)), 50000,
     Completed, TransferFailed, 0, 100000},
    {"UnaskedPartWithoutContentRange", Get(), Replies(At(206, k206 + LengthLine(100) + kEnd, 100)),
     100, Completed, TransferFailed, 0, 0},
    {"UnaskedPartTo2To63Less1", Get(), Replies(Partial("0-9223372036854775807/*", -1)), 100,
     Completed, TransferFailed, 0, 0},
    {"PartAskedInAHeaderLine", GetWithRangeHeader(), Replies(Partial("0-99/1000", 100)), 100,
     Completed, Completed, 100, 100},
    // Size-only requests.
    {"SizeOnly", SizeOnly(), Replies(Ok(10000)), 10000, Completed, SizeKnown, 0, 10000},
    {"SizeOnlyBehindRedirects", SizeOnly(),
     Replies(Redirect(0), At(200, k200 + LengthLine(10000) + kEnd, 10000, 1)), 0, Completed,
     SizeKnown, 0, 10000},
    {"SizeOnlyOfAnUnsizedReply", SizeOnly(), Replies(At(200, k200 + kChunked + kEnd)), 5000,
     Completed, Completed, 0, 0},
    {"SizeOnlyOfAChunkedWhole206", SizeOnly(),
     Replies(At(206, k206 + RangeLine("0-9999/10000") + kChunked + kEnd)), 10000, Completed,
     SizeKnown, 0, 10000},
    {"SizeOnlyOfAnUnaskedPart", SizeOnly(), Replies(Partial("0-4999/10000", 5000)), 5000, Completed,
     TransferFailed, 0, 10000},
    {"SizeOnlyOfNoContent", SizeOnly(),
     Replies(At(204, "HTTP/1.1 204 No Content\r\n" + LengthLine(1000) + kEnd, 0)), 0, Completed,
     Completed, 0, 0},
    {"SizeOnlyOfNotModified", SizeOnly(),
     Replies(At(304, "HTTP/1.1 304 Not Modified\r\n" + LengthLine(1000) + kEnd, 0)), 0, Completed,
     HttpError, 0, 0},
    {"SizeOnlyOfInvalidFraming", SizeOnly(),
     Replies(At(200, k200 + "Content-Length: 10 00\r\n" + kEnd, 10)), 0, Completed, HttpError, 0,
     0},
};

// Only LF splits, and it stays on its line, so "\r\r\n" comes out as one line, as the CrCrLf rows
// need. Empty text gives no lines.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string::size_type start = 0;
  while (start < text.size()) {
    const std::string::size_type end = text.find('\n', start);
    if (end == std::string::npos) break;  // libcurl hands over whole lines only
    // For "ab\r\ncd\n" the first LF is at 3, which gives 4 characters from 0; the next search
    // starts at 4, finds 6 and gives 3 characters.
    lines.push_back(text.substr(start, end + 1 - start));
    start = end + 1;
  }
  return lines;
}

class ReplyReading : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ReplyReading, EndsAsTheReplySays) {
  const ReaderCase& c = GetParam();
  // One reader for all replies of the row, since what it keeps from a redirect or an interim reply
  // is part of what is tested.
  ReplyReader reader(c.request);
  // Data means that the transfer goes on; any other value is its end.
  TransferStatus status = Data;
  // All lines are fed before any body, trailers included. TrailersAreNotAReply thus shows that
  // lines after the blank one change neither the status nor the total.
  for (const Block& block : c.replies) {
    for (const std::string& line : SplitLines(block.lines)) {
      // The first end stands. Without this check a later line could replace the status that ended
      // the transfer.
      if (status == Data)
        status = reader.Read(line, {block.code, block.redirects, block.curlLength});
    }
  }
  // Stays 0 when a header line ended the transfer, so such rows expect nothing passed whatever
  // body they offer.
  std::int64_t passed = 0;
  if (status == Data) {
    bool cut = false;
    // A body of 9000 goes in as 4096, 4096 and 808 bytes. With a body of 0, Body is not called and
    // End follows the headers directly.
    for (std::int64_t offered = 0; offered < c.body && !cut;) {
      const std::size_t block =
          static_cast<std::size_t>(std::min<std::int64_t>(4096, c.body - offered));
      const ReplyReader::Part part = reader.Body(block);
      // The reader may shorten a block but not lengthen it, as there are no more bytes to hand on
      // than those offered.
      EXPECT_LE(part.pass, block);
      passed += static_cast<std::int64_t>(part.pass);
      // Advances by the whole block and not by what passed: the offered bytes are used up either
      // way, and a block of which nothing passes would otherwise be offered again without end.
      offered += static_cast<std::int64_t>(block);
      // Looked at after the count, so what the cut block still let through is included in passed.
      cut = part.cut;
    }
    // A cut body makes libcurl end with a write error.
    status = reader.End(cut ? WriteAborted : c.curlEnd);
  }
  // The reader can overrule libcurl. In RangeEndingEarly libcurl reports Completed, but only 50 of
  // the 100 bytes came, so the end is TransferFailed.
  EXPECT_EQ(status, c.end);
  EXPECT_EQ(passed, c.passed);
  // Read after the end, so the total has to outlast the transfer, a failed one too.
  EXPECT_EQ(reader.Current().total, c.total);
}

// Makes one test of each row, so a failing row does not keep the others from running.
INSTANTIATE_TEST_SUITE_P(Table, ReplyReading, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ReaderCase>& info) {
                           // The row's name becomes part of the test's name, so it must be unique
                           // in the table and consist of letters, digits and underscores;
                           // GoogleTest rejects other names.
                           return std::string(info.param.name);
                         });

}  // namespace
