#include "download_services/detail/ReplyHeaders.h"

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/predicate.hpp>

#include <charconv>

namespace hftp {
namespace detail {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view SkipBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}

// Leading digits of text, after white space; 0 when there are none or they overflow.
// rest receives what follows the digits.
std::int64_t ReadDecimal(std::string_view text, std::string_view* rest = nullptr) {
  text = SkipBlanks(text);
  std::int64_t value = 0;
  const char* end = text.data();
  if (!text.empty() && text.front() >= '0' && text.front() <= '9') {
    std::from_chars_result result = std::from_chars(text.data(), text.data() + text.size(), value);
    end = result.ptr;
    if (result.ec != std::errc()) {
      value = 0;
      while (end != text.data() + text.size() && *end >= '0' && *end <= '9') ++end;
    }
  }
  if (rest) *rest = text.substr(static_cast<std::size_t>(end - text.data()));
  return value;
}

// The value behind name when the line starts with it, ignoring case.
bool ValueOf(std::string_view line, std::string_view name, std::string_view& value) {
  if (!boost::algorithm::istarts_with(line, name)) return false;
  value = SkipBlanks(line.substr(name.size()));
  return true;
}

}  // namespace

bool IsStatusLine(std::string_view line) { return line.substr(0, 5) == "HTTP/"; }

int StatusCode(std::string_view line) {
  const std::string_view::size_type space = line.find(' ');
  if (space == std::string_view::npos) return 0;
  const std::int64_t code = ReadDecimal(line.substr(space + 1));
  return code > 999 ? 0 : static_cast<int>(code);
}

bool IsEndOfHeaders(std::string_view line) { return line == "\r\n" || line == "\n"; }

bool ReadContentLength(std::string_view line, std::int64_t& length, bool& consistent) {
  std::string_view value;
  if (!ValueOf(line, "Content-Length:", value)) return false;
  length = 0;
  consistent = true;
  bool first = true;
  for (;;) {
    const std::string_view::size_type comma = value.find(',');
    const std::string_view item = value.substr(0, comma);
    // Empty list elements count for nothing.
    if (!boost::algorithm::all(item, boost::algorithm::is_any_of(" \t\r\n"))) {
      const std::int64_t number = ReadDecimal(item);
      if (first) length = number;
      consistent = consistent && number == length;
      first = false;
    }
    if (comma == std::string_view::npos) return true;
    value.remove_prefix(comma + 1);
  }
}

bool ReadContentRange(std::string_view line, ContentRange& range) {
  std::string_view value;
  if (!ValueOf(line, "Content-Range:", value)) return false;
  range = ContentRange();
  if (boost::algorithm::istarts_with(value, "bytes")) value = SkipBlanks(value.substr(5));
  const std::string_view::size_type slash = value.find('/');
  if (slash != std::string_view::npos) range.total = ReadDecimal(value.substr(slash + 1));
  std::string_view rest;
  const std::string_view bounds = value.substr(0, slash);
  if (!bounds.empty() && bounds.front() >= '0' && bounds.front() <= '9') {
    range.first = ReadDecimal(bounds, &rest);
    if (!rest.empty() && rest.front() == '-') {
      rest.remove_prefix(1);
      if (!rest.empty() && rest.front() >= '0' && rest.front() <= '9') {
        range.last = ReadDecimal(rest);
        range.hasBytes = range.last >= range.first;
      }
    }
  }
  return true;
}

}  // namespace detail
}  // namespace hftp
