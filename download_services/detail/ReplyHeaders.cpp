#include "download_services/detail/ReplyHeaders.h"

#include <boost/algorithm/string/predicate.hpp>

#include <charconv>

namespace hftp {
namespace detail {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The value of the field when the line starts with its name, without the
// line end and the white space around it.
bool ValueOf(std::string_view line, std::string_view name, std::string_view& value) {
  if (!boost::algorithm::istarts_with(line, name)) return false;
  value = line.substr(name.size());
  if (!value.empty() && value.back() == '\n') value.remove_suffix(1);
  if (!value.empty() && value.back() == '\r') value.remove_suffix(1);
  value = TrimBlanks(value);
  return true;
}

// Takes one or more digits off the front of text; false when there are
// none or their value is past 2^63-1.
bool TakeNumber(std::string_view& text, std::int64_t& value) {
  if (text.empty() || text.front() < '0' || text.front() > '9') return false;
  const std::from_chars_result result =
      std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc()) return false;
  text.remove_prefix(static_cast<std::size_t>(result.ptr - text.data()));
  return true;
}

bool TakeChar(std::string_view& text, char c) {
  if (text.empty() || text.front() != c) return false;
  text.remove_prefix(1);
  return true;
}

}  // namespace

bool IsStatusLine(std::string_view line) { return line.substr(0, 5) == "HTTP/"; }

bool IsEndOfHeaders(std::string_view line) {
  return !line.empty() && (line.front() == '\r' || line.front() == '\n');
}

bool IsContinuation(std::string_view line) { return !line.empty() && IsBlank(line.front()); }

Field ReadContentLength(std::string_view line, std::int64_t& length) {
  std::string_view value;
  if (!ValueOf(line, "Content-Length:", value)) return Field::Absent;
  std::int64_t first = 0;
  if (!TakeNumber(value, first)) return Field::Invalid;
  for (;;) {
    value = TrimBlanks(value);
    if (value.empty()) break;
    std::int64_t next = 0;
    if (!TakeChar(value, ',')) return Field::Invalid;
    value = TrimBlanks(value);
    if (!TakeNumber(value, next) || next != first) return Field::Invalid;
  }
  length = first;
  return Field::Valid;
}

Field ReadTransferEncoding(std::string_view line) {
  std::string_view value;
  if (!ValueOf(line, "Transfer-Encoding:", value)) return Field::Absent;
  return boost::algorithm::iequals(value, "chunked") ? Field::Valid : Field::Invalid;
}

Field ReadContentRange(std::string_view line, ContentRange& range) {
  std::string_view value;
  if (!ValueOf(line, "Content-Range:", value)) return Field::Absent;
  if (!boost::algorithm::istarts_with(value, "bytes")) return Field::Invalid;
  value.remove_prefix(5);
  if (value.empty() || !IsBlank(value.front())) return Field::Invalid;
  value = TrimBlanks(value);
  ContentRange read;
  if (!TakeNumber(value, read.first) || !TakeChar(value, '-') || !TakeNumber(value, read.last) ||
      !TakeChar(value, '/')) {
    return Field::Invalid;
  }
  if (value != "*" && (!TakeNumber(value, read.total) || !value.empty())) return Field::Invalid;
  if (read.first > read.last || (read.total >= 0 && read.last >= read.total)) {
    return Field::Invalid;
  }
  range = read;
  return Field::Valid;
}

bool IsMultipartByteranges(std::string_view line) {
  std::string_view value;
  return ValueOf(line, "Content-Type:", value) &&
         boost::algorithm::istarts_with(value, "multipart/byteranges");
}

}  // namespace detail
}  // namespace hftp
