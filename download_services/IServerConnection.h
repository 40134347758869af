#pragma once
// Posts strings to a server without waiting. The outcome of each request
// reaches the caller's callback on the shared worker: its context as given,
// its status, and the whole reply body when it completed (an empty string
// otherwise). A request needs no further care: it keeps itself alive until
// its transfer has ended, whether or not the connection still exists.

#include <boost/function.hpp>

#include <cstdint>
#include <string>

namespace hftp {

class IServerConnection {
 public:
  // (context, status, body); the body is valid during the call only. It
  // runs between the jobs of every pooled transfer: it must not throw and
  // must not wait for the shared worker.
  typedef boost::function<void(std::int32_t, std::int32_t, const std::string&)> Callback;

  virtual ~IServerConnection() {}
  // The URL and the body are sent byte for byte, unconverted.
  virtual void PostRequest(std::int32_t context, const std::string& url, const std::string& body,
                           Callback callback) = 0;
};

}  // namespace hftp
