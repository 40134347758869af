#pragma once
// The one reading of a transfer's replies. Fed each header line that libcurl
// hands to the header callback, with what libcurl knows of its reply, it
// says whether the transfer may go on; fed each block of body, how much of
// it the observer gets; at the end, how the transfer went.
//
// Where a reply starts and where its header block ends are libcurl's:
// - a reply starts with the first line, with the line after the block of an
//   interim (1xx) reply, and with the first line after libcurl followed a
//   redirect;
// - a line that begins with CR or LF ends the header block;
// - lines after the final block are trailers and say nothing here.
//
// Framing (RFC 9112 section 6.3) of a reply that has a body (all but 1xx,
// 204 and 304) is invalid, and the transfer ends with HttpError, when:
// - a Content-Length is not digits between optional white space, nor a list
//   of equal such values, or is past 2^63-1, or differs from another one or
//   from the length that libcurl frames the body by;
// - a Transfer-Encoding names anything but chunked alone, or comes twice;
// - a Content-Length or Transfer-Encoding goes on in a folded line.
//
// Replies:
// - a first line that does not begin with "HTTP/" ends with HttpError;
// - 404 ends with NotFound, any other status of 400 or more with HttpError;
// - a 2xx but 206 to a byte range ends with TransferFailed, unless the range
//   runs from byte 0 to the end;
// - a 206 to a byte range must be one part whose Content-Range starts at the
//   asked first byte and reaches the asked last one (or the resource's end;
//   for the last bytes of a resource its size must be known);
// - a 206 to a request that asked no range must span the whole resource, of
//   a known size that its Content-Length, when given, matches;
//   a 206 that breaks its rule ends with TransferFailed; a 206 to a range
//   that the caller asked in a header line of its own is taken as it comes;
// - only the body of a 2xx reply is passed on, and only a 2xx reply
//   completes; sizes of 1xx and 3xx replies are not the resource's; a 204 or
//   304 has no size;
// - a size-only request ends with SizeKnown at the end of the final reply's
//   headers when that reply has a size.
// Of a 206 exactly the bytes it must bring are passed on, the rest is cut
// off, and the transfer is Completed only when all of them came.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "download_services/TransferStatus.h"
#include "download_services/detail/ReplyHeaders.h"

namespace hftp {
namespace detail {

// What the transfer asked for.
struct Request {
  bool sizeOnly = false;        // the size alone; no range is sent
  bool ranged = false;          // the bytes first..last; a negative bound is not given
  std::int64_t first = -1;      // -1 with last: the last `last` bytes
  std::int64_t last = -1;       // -1: to the end
  bool rangeInHeaders = false;  // the caller asks a range in a header line of its own
};

// What libcurl knows of the reply that a header line belongs to.
struct CurlView {
  long code = 0;             // CURLINFO_RESPONSE_CODE
  long redirects = 0;        // CURLINFO_REDIRECT_COUNT
  std::int64_t length = -1;  // CURLINFO_CONTENT_LENGTH_DOWNLOAD_T; -1 when it frames none
};

// One reply, from its first line on.
struct Reply {
  long code = 0;
  long redirects = 0;                  // libcurl's count when it started
  bool ended = false;                  // its header block has ended
  bool framingField = false;           // the last field was a framing field
  std::int64_t length = -1;            // its Content-Length; -1 while none came
  bool chunked = false;                // its Transfer-Encoding
  Field contentRange = Field::Absent;  // Invalid also when it came twice
  ContentRange range;                  // when Valid
  bool multipart = false;              // a multipart/byteranges body
  std::int64_t total = 0;              // the resource's size; 0 while unknown
  std::int64_t expected = -1;          // bytes its body must bring; -1: not counted
  std::int64_t delivered = 0;          // of those, passed on
  bool cut = false;                    // its body was cut off after them
};

class ReplyReader {
 public:
  explicit ReplyReader(const Request& request);

  // Data to go on; else the status that ends the transfer.
  TransferStatus Read(std::string_view line, const CurlView& curl);

  struct Part {
    std::size_t pass;  // the first bytes of the block that the observer gets
    bool cut;          // the body ends within the block: refuse the rest
  };
  Part Body(std::size_t bytes);

  // How the transfer went, given libcurl's result as a status.
  TransferStatus End(TransferStatus curl) const;

  const Reply& Current() const { return reply_; }

 private:
  TransferStatus ReadField(std::string_view line);
  TransferStatus EndOfHeaders(const CurlView& curl);
  TransferStatus AskedRange();
  TransferStatus WholeResource();
  bool Bodyless() const;

  Request request_;
  Reply reply_;
  bool replyStarts_ = true;  // the next line is a reply's first
};

}  // namespace detail
}  // namespace hftp
