#include "download_services/detail/ServerConnection.h"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include "download_services/ProxyInfo.h"
#include "download_services/detail/Observer.h"
#include "download_services/detail/PooledService.h"

namespace hftp {
namespace detail {

void ServerConnection::PostRequest(std::int32_t context, const std::string& url,
                                   const std::string& body, Callback callback) {
  const boost::shared_ptr<Observer> observer = boost::make_shared<Observer>(context, callback);
  // The transfer starts here; its end may come before the hand-over.
  PooledService* const service =
      new PooledService(url, body, observer, ProxyInfo(), std::string(), std::string());
  observer->HandOver(service);
}

}  // namespace detail
}  // namespace hftp
