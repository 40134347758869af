#pragma once
// Posts each request as a pooled POST of a string, without a proxy or
// credentials. It holds nothing: requests in flight do not depend on it.

#include <cstdint>
#include <string>

#include "download_services/IServerConnection.h"

namespace hftp {
namespace detail {

class ServerConnection : public IServerConnection {
 public:
  // Returns once the transfer is registered with the pool. A failure to
  // start the request propagates; a transfer built by then has told the
  // callback Cancelled.
  void PostRequest(std::int32_t context, const std::string& url, const std::string& body,
                   Callback callback) override;
};

}  // namespace detail
}  // namespace hftp
