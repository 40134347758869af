#pragma once
// The error of Tools::SystemTools: a failed COM call, its HRESULT attached
// as ErrorTag. The value is a signed 32-bit long, so every failure code
// (top bit set) reads back negative:
//
//     TOOLS_THROW_AT("SystemTools", __LINE__, SystemError() << ErrorTag(hr));
//     ... boost::get_error_info<ErrorTag>(error)  // const long*, or null

#include "tools/BaseException.h"

namespace Tools {
namespace SystemTools {

namespace detail {
struct ErrorTagName;
}
typedef boost::error_info<detail::ErrorTagName, long> ErrorTag;

class SystemError : public BaseException {
 public:
  SystemError() = default;
  SystemError(const SystemError&) = default;
  ~SystemError() noexcept override = default;
};

}  // namespace SystemTools
}  // namespace Tools
