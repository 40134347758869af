#pragma once
// The observer of one server-connection request: it gathers the reply
// body, hands the outcome to the request's callback and then releases the
// request's pooled service, which it owns.
//
// Threading: notifications arrive on the shared worker; HandOver comes from
// the thread that posted the request, possibly after the end. Whichever of
// the two comes second releases the service, exactly once. The release is
// always posted to the shared worker as a job of its own, never made inside
// a notification (libcurl may be working on the service's handle then).
// Lifetime: the transfer holds the only lasting reference to the observer,
// so the observer goes with the transfer, in the release.

#include <boost/noncopyable.hpp>
#include <boost/thread/mutex.hpp>

#include <cstdint>
#include <vector>

#include "download_services/IObserver.h"
#include "download_services/IServerConnection.h"
#include "download_services/detail/SharedThreadTransfer.h"

namespace hftp {
namespace detail {

class PooledService;

class Observer : public IObserver, private boost::noncopyable {
 public:
  Observer(std::int32_t context, const IServerConnection::Callback& callback);

  bool Notify(const IDataAccessor* data, const IDownloadStatus* status) override;

  // Gives the request's service to the observer, which owns it from now on.
  void HandOver(PooledService* service);

 private:
  // Marks the end; returns the service to release, if it is time to.
  PooledService* End();
  void PostRelease(PooledService* service);

  IServerConnection::Callback callback_;
  std::int32_t context_;
  std::vector<std::uint8_t> body_;
  // A user of the shared worker while the observer exists.
  SharedTransferThread worker_;
  boost::mutex mutex_;
  PooledService* service_;
  bool ended_;
};

}  // namespace detail
}  // namespace hftp
