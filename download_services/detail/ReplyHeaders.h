#pragma once
// Readers of the reply header lines that libcurl hands to a header callback:
// one line at a time, line end included. Names are matched at the start of
// the line; a value that is not a number reads as 0.

#include <cstdint>
#include <string_view>

namespace hftp {
namespace detail {

// A line that starts with "HTTP/".
bool IsStatusLine(std::string_view line);
// The number after the status line's first space; 0 when there is none.
int StatusCode(std::string_view line);
// The empty line that ends the headers of one reply.
bool IsEndOfHeaders(std::string_view line);

// "Content-Length:", any case. A list of values ("100, 100") reads as its
// first; consistent tells whether all of them are the same.
bool ReadContentLength(std::string_view line, std::int64_t& length, bool& consistent);

struct ContentRange {
  bool hasBytes = false;  // first and last were given
  std::int64_t first = 0;
  std::int64_t last = 0;
  std::int64_t total = 0;  // 0 when unknown ("*")
};
// "Content-Range:", any case: "bytes first-last/total" or "bytes */total".
bool ReadContentRange(std::string_view line, ContentRange& range);

}  // namespace detail
}  // namespace hftp
