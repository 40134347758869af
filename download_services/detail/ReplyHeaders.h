#pragma once
// Readers of single reply header lines as libcurl hands them to a header
// callback, line end included. A field is matched as libcurl matches it: its
// name and colon at the start of the line, in any case. Values are read
// strictly; one that is not of the field's form, or holds a number past
// 2^63-1, is Invalid.

#include <cstdint>
#include <string_view>

namespace hftp {
namespace detail {

enum class Field { Absent, Valid, Invalid };

// A reply's first line names its protocol as "HTTP/", in this case; libcurl
// also takes other spellings, for a 200.
bool IsStatusLine(std::string_view line);
// A line that begins with CR or LF ends a header block.
bool IsEndOfHeaders(std::string_view line);
// A line that begins with white space continues the field before it.
bool IsContinuation(std::string_view line);

// "Content-Length:": digits between optional white space, or a list of such
// values that are all equal.
Field ReadContentLength(std::string_view line, std::int64_t& length);

// "Transfer-Encoding:": Valid when it names the chunked coding alone.
Field ReadTransferEncoding(std::string_view line);

struct ContentRange {
  std::int64_t first = 0;
  std::int64_t last = 0;
  std::int64_t total = -1;  // -1 when unknown ("*")
};
// "Content-Range:": "bytes first-last/total" or "bytes first-last/*", with
// first <= last < total.
Field ReadContentRange(std::string_view line, ContentRange& range);

// "Content-Type:" of a body in several parts ("multipart/byteranges").
bool IsMultipartByteranges(std::string_view line);

}  // namespace detail
}  // namespace hftp
