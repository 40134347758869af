#pragma once
// A transfer on the shared worker, driven by the transfer pool with every
// other pooled transfer.
//
// The constructor builds the transfer on the shared worker, building the
// worker and the services manager when there are none, and registers its
// easy handle with the pool; it returns without waiting for data.
// Notifications, waiting and releasing: a pooled transfer's, as IService.h
// states. The release takes the handle out of the pool and destroys the
// transfer on the shared worker, before the destructor returns. It reaches
// the pool it registered with, never a manager, so it also works (and
// starts nothing) after the manager is gone.

#include <curl/curl.h>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <cstdint>
#include <string>

#include "download_services/IObserver.h"
#include "download_services/IService.h"
#include "download_services/ProxyInfo.h"
#include "download_services/detail/CurlPool.h"
#include "download_services/detail/IPooled.h"
#include "download_services/detail/SharedThreadTransfer.h"

namespace hftp {
namespace detail {

class PooledService : public IPooled, public IService {
 public:
  PooledService(const std::string& url, boost::shared_ptr<IObserver> observer,
                const ProxyInfo& proxy, const std::string& user, const std::string& password);
  PooledService(const std::string& url, std::int64_t first, std::int64_t last,
                boost::shared_ptr<IObserver> observer, const ProxyInfo& proxy,
                const std::string& user, const std::string& password);
  PooledService(const std::string& url, const std::string& body,
                boost::shared_ptr<IObserver> observer, const ProxyInfo& proxy,
                const std::string& user, const std::string& password);
  PooledService(const std::string& url, const Service::Bytes& body,
                boost::shared_ptr<IObserver> observer, const ProxyInfo& proxy,
                const std::string& user, const std::string& password);
  ~PooledService() override;

  // Posts the transfer's end, so that it runs after the pool's Perform.
  void OnComplete(CURLcode result) override;
  // The transfer's easy handle, fetched on the shared worker.
  CURL* GetCurl();

 private:
  void Register();

  SharedThreadTransfer transfer_;
  boost::weak_ptr<CurlPool> pool_;
};

}  // namespace detail
}  // namespace hftp
