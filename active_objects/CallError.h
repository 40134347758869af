#pragma once

// The failure of a synchronous call, handed back to the calling thread.
// It keeps the message of what the call raised, not its type: callers catch
// it as std::exception.

#include <exception>
#include <string>

namespace AOTL {
namespace detail {

class CallError : public std::exception {
 public:
  explicit CallError(const std::string& message) : message_(message) {}
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

}  // namespace detail
}  // namespace AOTL
