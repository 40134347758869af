#pragma once
// A member of the transfer pool: the pool tells it, on the shared worker,
// that libcurl has finished its transfer. By then the member's easy handle
// is out of the multi handle. The pool never owns a member.

#include <curl/curl.h>

namespace hftp {
namespace detail {

class IPooled {
 public:
  virtual ~IPooled() {}
  virtual void OnComplete(CURLcode result) = 0;
};

}  // namespace detail
}  // namespace hftp
