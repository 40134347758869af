// Reading single reply header lines as libcurl hands them over, line end
// included: strictly, and without arithmetic that a value can overflow.

#include <gtest/gtest.h>

#include <cstdint>

#include "download_services/detail/ReplyHeaders.h"

namespace {

using namespace hftp::detail;

// Feeds literal header lines, one at a time, to the readers of ReplyHeaders.h and checks the
// verdict on each. The field readers share three answers: Absent when the line is another field,
// Invalid when it is the right field with an unusable value, and Valid when the value can be used.
// Numbers come back through a reference argument, so the tests also look at what is left there
// after a refusal. Nothing is carried from one test to the next.
const std::int64_t kMax = INT64_MAX;

// The match is case-sensitive and starts at the first character, so one leading space is enough to
// refuse the line. A bare LF serves as line end as well as CR LF.
TEST(ReplyHeaders, AStatusLineNamesHttpInCapitals) {
  EXPECT_TRUE(IsStatusLine("HTTP/1.1 200 OK\r\n"));
  EXPECT_TRUE(IsStatusLine("HTTP/1.0 404\n"));
  EXPECT_FALSE(IsStatusLine("http/1.1 404 Not Found\r\n"));
  EXPECT_FALSE(IsStatusLine("HTTP 200 OK\r\n"));
  EXPECT_FALSE(IsStatusLine(" HTTP/1.1 200 OK\r\n"));
}

// The first character alone decides: "\rX-Note: 1\n" ends the block although text follows the CR.
// An empty string has no first character and ends nothing.
TEST(ReplyHeaders, ALineThatBeginsWithCrOrLfEndsTheBlock) {
  EXPECT_TRUE(IsEndOfHeaders("\r\n"));
  EXPECT_TRUE(IsEndOfHeaders("\n"));
  EXPECT_TRUE(IsEndOfHeaders("\r\r\n"));
  EXPECT_TRUE(IsEndOfHeaders("\rX-Note: 1\n"));
  EXPECT_FALSE(IsEndOfHeaders(" \r\n"));
  EXPECT_FALSE(IsEndOfHeaders("X-Note: 1\r\n"));
  EXPECT_FALSE(IsEndOfHeaders(""));

  // A leading space or tab marks a folded line, which extends the field before it. " 00" after
  // "Content-Length: 10" is such a line.
  EXPECT_TRUE(IsContinuation(" 00\r\n"));
  EXPECT_TRUE(IsContinuation("\t00\r\n"));
  EXPECT_FALSE(IsContinuation("Content-Length: 1\r\n"));
}

// List members are compared as numbers, not as text: in "100000,100000 ,\t0100000" the blanks and
// the leading zero drop away and three equal values remain. An empty member, as in "42,", spoils
// the whole list.
TEST(ReplyHeaders, ContentLengthIsDigitsOrAListOfEqualOnes) {
  struct Case {
    const char* line;
    Field field;
    std::int64_t length;  // when Valid
  };
  const Case cases[] = {
      {"Content-Length: 1234\r\n", Field::Valid, 1234},
      {"content-length:1234\r\n", Field::Valid, 1234},
      {"CONTENT-LENGTH: \t 77 \t\r\n", Field::Valid, 77},
      {"Content-Length: 0001000\r\n", Field::Valid, 1000},
      {"Content-Length: 0\n", Field::Valid, 0},
      {"Content-Length: 5000000000\r\n", Field::Valid, 5000000000LL},
      {"Content-Length: 9223372036854775807\r\n", Field::Valid, kMax},
      {"Content-Length: 100000, 100000\r\n", Field::Valid, 100000},
      {"Content-Length: 100000,100000 ,\t0100000\r\n", Field::Valid, 100000},
      // Past 2^63-1.
      {"Content-Length: 9223372036854775808\r\n", Field::Invalid, 0},
      {"Content-Length: 99999999999999999999\r\n", Field::Invalid, 0},
      {"Content-Length: 9223372036854775807, 9223372036854775808\r\n", Field::Invalid, 0},
      // Not digits, or not one value.
      {"Content-Length: 10 00\r\n", Field::Invalid, 0},
      {"Content-Length: 500;1000\r\n", Field::Invalid, 0},
      {"Content-Length: 0x3e8\r\n", Field::Invalid, 0},
      {"Content-Length: +5\r\n", Field::Invalid, 0},
      {"Content-Length: -1\r\n", Field::Invalid, 0},
      {"Content-Length: x\r\n", Field::Invalid, 0},
      {"Content-Length: \r\n", Field::Invalid, 0},
      {"Content-Length: 100000, 50000\r\n", Field::Invalid, 0},
      {"Content-Length: , 42,\r\n", Field::Invalid, 0},
      {"Content-Length: 42,\r\n", Field::Invalid, 0},
      {"Content-Length: 7, x\r\n", Field::Invalid, 0},
      {"Content-Length: 5\r\r\n", Field::Invalid, 0},
      // Not this field, for libcurl either.
      {"X-Old-Content-Length: 5\r\n", Field::Absent, 0},
      {" Content-Length: 5\r\n", Field::Absent, 0},
      {"Content-Length : 5\r\n", Field::Absent, 0},
  };
  for (const Case& c : cases) {
    // No valid length is negative, so -1 shows whether the reader wrote to the variable.
    std::int64_t length = -1;
    EXPECT_EQ(ReadContentLength(c.line, length), c.field) << c.line;
    // A refused line must leave the caller's variable alone. For "100000, 50000" the first number
    // parses, yet it must not get out.
    EXPECT_EQ(length, c.field == Field::Valid ? c.length : -1) << c.line;
  }
}

// The coding name is matched without regard to case and with blanks trimmed, but a second coding,
// a parameter or an empty value makes the field Invalid.
TEST(ReplyHeaders, TransferEncodingIsChunkedAlone) {
  const struct {
    const char* line;
    Field field;
  } cases[] = {
      {"Transfer-Encoding: chunked\r\n", Field::Valid},
      {"transfer-encoding:  CHUNKED \r\n", Field::Valid},
      {"Transfer-Encoding: chunked, chunked\r\n", Field::Invalid},
      {"Transfer-Encoding: gzip, chunked\r\n", Field::Invalid},
      {"Transfer-Encoding: identity\r\n", Field::Invalid},
      {"Transfer-Encoding: chunked;ext=1\r\n", Field::Invalid},
      {"Transfer-Encoding: \r\n", Field::Invalid},
      {"X-Transfer-Encoding: gzip\r\n", Field::Absent},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadTransferEncoding(c.line), c.field) << c.line;
}

TEST(ReplyHeaders, ContentRangeIsOneRangeWithinItsTotal) {
  struct Case {
    const char* line;
    Field field;
    std::int64_t first, last, total;  // when Valid
  };
  const Case cases[] = {
      {"Content-Range: bytes 100-199/1000\r\n", Field::Valid, 100, 199, 1000},
      {"content-range:bytes 0-0/1\r\n", Field::Valid, 0, 0, 1},
      {"Content-Range: BYTES  0-9/*\r\n", Field::Valid, 0, 9, -1},
      {"Content-Range: bytes 0-4999999999/6000000000\r\n", Field::Valid, 0, 4999999999LL,
       6000000000LL},
      {"Content-Range: bytes 9223372036854775806-9223372036854775806/9223372036854775807\r\n",
       Field::Valid, kMax - 1, kMax - 1, kMax},
      {"Content-Range: bytes 0-9223372036854775807/*\r\n", Field::Valid, 0, kMax, -1},
      // Past 2^63-1.
      {"Content-Range: bytes 0-99999999999999999999/1000\r\n", Field::Invalid, 0, 0, 0},
      {"Content-Range: bytes 0-9/99999999999999999999\r\n", Field::Invalid, 0, 0, 0},
      {"Content-Range: bytes 0-9223372036854775807/9223372036854775807\r\n", Field::Invalid, 0, 0,
       0},
      // Not one satisfied range inside its total.
      {"Content-Range: bytes */1000\r\n", Field::Invalid, 0, 0, 0},
      {"Content-Range: bytes 9-1/1000\r\n", Field::Invalid, 0, 0, 0},
      {"Content-Range: bytes 0-1000/1000\r\n", Field::Invalid, 0, 0, 0},
      {"Content-Range: bytes 0-9\r\n", Field::Invalid, 0, 0, 0},
      {"Content-Range: 0-9/10\r\n", Field::Invalid, 0, 0, 0},
      {"Content-Range: bytes=0-9/10\r\n", Field::Invalid, 0, 0, 0},
      {"Content-Range: bytes 0-9/10 x\r\n", Field::Invalid, 0, 0, 0},
      {"Content-Range: bytes -9/10\r\n", Field::Invalid, 0, 0, 0},
      {"X-Content-Range: bytes 1-2/3\r\n", Field::Absent, 0, 0, 0},
  };
  for (const Case& c : cases) {
    ContentRange range;
    EXPECT_EQ(ReadContentRange(c.line, range), c.field) << c.line;
    // What the range holds after a refusal is left open here, unlike the length above.
    if (c.field != Field::Valid) continue;
    EXPECT_EQ(range.first, c.first) << c.line;
    EXPECT_EQ(range.last, c.last) << c.line;
    EXPECT_EQ(range.total, c.total) << c.line;
  }
}

// Parameters after the type, such as the boundary, do not matter, and neither does case.
TEST(ReplyHeaders, MultipartByterangesIsTheContentType) {
  EXPECT_TRUE(IsMultipartByteranges("Content-Type: multipart/byteranges; boundary=B\r\n"));
  EXPECT_TRUE(IsMultipartByteranges("content-type:MULTIPART/BYTERANGES\r\n"));
  EXPECT_FALSE(IsMultipartByteranges("Content-Type: application/octet-stream\r\n"));
  EXPECT_FALSE(IsMultipartByteranges("X-Type: multipart/byteranges\r\n"));
}

}  // namespace
