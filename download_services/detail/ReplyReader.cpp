#include "download_services/detail/ReplyReader.h"

#include <limits>

namespace hftp {
namespace detail {

ReplyReader::ReplyReader(const Request& request) : request_(request) {}

TransferStatus ReplyReader::Read(std::string_view line, const CurlView& curl) {
  if (replyStarts_ || curl.redirects != reply_.redirects) {
    replyStarts_ = false;
    reply_ = Reply();
    reply_.code = curl.code;
    reply_.redirects = curl.redirects;
    const long code = reply_.code;
    if (!IsStatusLine(line)) return HttpError;
    if (code == 404) return NotFound;
    if (code >= 400) return HttpError;
    const bool wholeBodyIsRange = request_.first == 0 && request_.last < 0;
    if (request_.ranged && code / 100 == 2 && code != 206 && !wholeBodyIsRange) {
      return TransferFailed;
    }
    return Data;
  }
  if (reply_.ended) return Data;
  if (IsEndOfHeaders(line)) return EndOfHeaders(curl);
  return ReadField(line);
}

bool ReplyReader::Bodyless() const {
  return reply_.code / 100 == 1 || reply_.code == 204 || reply_.code == 304;
}

TransferStatus ReplyReader::ReadField(std::string_view line) {
  if (Bodyless()) return Data;
  if (IsContinuation(line)) return reply_.framingField ? HttpError : Data;
  reply_.framingField = false;

  std::int64_t length = 0;
  const Field contentLength = ReadContentLength(line, length);
  if (contentLength != Field::Absent) {
    if (contentLength == Field::Invalid) return HttpError;
    if (reply_.length >= 0 && length != reply_.length) return HttpError;
    reply_.length = length;
    reply_.framingField = true;
    return Data;
  }
  const Field transferEncoding = ReadTransferEncoding(line);
  if (transferEncoding != Field::Absent) {
    if (transferEncoding == Field::Invalid || reply_.chunked) return HttpError;
    reply_.chunked = true;
    reply_.framingField = true;
    return Data;
  }
  ContentRange range;
  const Field contentRange = ReadContentRange(line, range);
  if (contentRange != Field::Absent) {
    reply_.contentRange = reply_.contentRange == Field::Absent ? contentRange : Field::Invalid;
    reply_.range = range;
    return Data;
  }
  if (IsMultipartByteranges(line)) reply_.multipart = true;
  return Data;
}

TransferStatus ReplyReader::EndOfHeaders(const CurlView& curl) {
  reply_.ended = true;
  const long code = reply_.code;
  if (code / 100 == 1) {
    replyStarts_ = true;
    return Data;
  }
  if (Bodyless()) return Data;
  // Where libcurl ends the body must be where the reply says it ends.
  if (curl.length != (reply_.chunked ? -1 : reply_.length)) return HttpError;
  if (code / 100 != 2) return Data;
  if (code == 206 && reply_.contentRange == Field::Valid && reply_.range.total >= 0) {
    reply_.total = reply_.range.total;
  }
  if (code == 206 && request_.ranged) return AskedRange();
  if (code == 206 && !request_.rangeInHeaders) return WholeResource();
  reply_.total = curl.length >= 0 ? curl.length : 0;
  return request_.sizeOnly && curl.length >= 0 ? SizeKnown : Data;
}

TransferStatus ReplyReader::AskedRange() {
  if (reply_.contentRange != Field::Valid || reply_.multipart) return TransferFailed;
  const ContentRange& range = reply_.range;
  const bool known = range.total >= 0;
  std::int64_t first = request_.first;
  std::int64_t last = request_.last;
  if (first < 0) {
    // The last `last` bytes: where they start depends on the size.
    if (!known) return TransferFailed;
    first = range.total > last ? range.total - last : 0;
    last = -1;
  }
  if (last < 0 || (known && last >= range.total)) last = known ? range.total - 1 : range.last;
  if (range.first != first || range.last < last) return TransferFailed;
  // first <= last here; a length of 2^63 bytes cannot be counted.
  if (last - first == std::numeric_limits<std::int64_t>::max()) return TransferFailed;
  reply_.expected = last - first + 1;
  return Data;
}

TransferStatus ReplyReader::WholeResource() {
  if (reply_.contentRange != Field::Valid || reply_.multipart) return TransferFailed;
  const ContentRange& range = reply_.range;
  if (range.total <= 0 || range.first != 0 || range.last != range.total - 1) return TransferFailed;
  if (reply_.length >= 0 && !reply_.chunked && reply_.length != range.total) {
    return TransferFailed;
  }
  reply_.expected = range.total;
  return request_.sizeOnly ? SizeKnown : Data;
}

ReplyReader::Part ReplyReader::Body(std::size_t bytes) {
  // Interim, redirect and error pages are not the resource.
  if (request_.sizeOnly || reply_.code / 100 != 2) return {0, false};
  if (reply_.expected < 0) return {bytes, false};
  const std::uint64_t remaining = static_cast<std::uint64_t>(reply_.expected - reply_.delivered);
  const std::size_t pass = remaining < bytes ? static_cast<std::size_t>(remaining) : bytes;
  reply_.delivered += static_cast<std::int64_t>(pass);
  reply_.cut = reply_.cut || pass < bytes;
  return {pass, pass < bytes};
}

TransferStatus ReplyReader::End(TransferStatus curl) const {
  // The body was cut off after all its bytes had come.
  if (curl == WriteAborted && reply_.cut) return Completed;
  if (curl != Completed) return curl;
  // libcurl lets a reply cut inside its headers, and a final 3xx, pass.
  if (!reply_.ended) return TransferFailed;
  if (reply_.code / 100 != 2) return HttpError;
  if (reply_.expected >= 0 && reply_.delivered != reply_.expected) return TransferFailed;
  return Completed;
}

}  // namespace detail
}  // namespace hftp
