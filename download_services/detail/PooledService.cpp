#include "download_services/detail/PooledService.h"

#include "download_services/detail/ServicesManager.h"

namespace hftp {
namespace detail {

PooledService::PooledService(const std::string& url, boost::shared_ptr<IObserver> observer,
                             const ProxyInfo& proxy, const std::string& user,
                             const std::string& password)
    : transfer_(url, observer, proxy, user, password, Service::HeaderLines()) {
  Register();
}

PooledService::PooledService(const std::string& url, std::int64_t first, std::int64_t last,
                             boost::shared_ptr<IObserver> observer, const ProxyInfo& proxy,
                             const std::string& user, const std::string& password)
    : transfer_(url, first, last, observer, proxy, user, password) {
  Register();
}

PooledService::PooledService(const std::string& url, const std::string& body,
                             boost::shared_ptr<IObserver> observer, const ProxyInfo& proxy,
                             const std::string& user, const std::string& password)
    : transfer_(url, body, observer, proxy, user, password) {
  Register();
}

PooledService::PooledService(const std::string& url, const Service::Bytes& body,
                             boost::shared_ptr<IObserver> observer, const ProxyInfo& proxy,
                             const std::string& user, const std::string& password)
    : transfer_(url, body, observer, proxy, user, password) {
  Register();
}

PooledService::~PooledService() {
  // One job: the handle and its removal, behind any end already queued.
  const boost::weak_ptr<CurlPool> pool = pool_;
  IPooled* const self = this;
  transfer_.Call([pool, self](Service& service) {
    if (const boost::shared_ptr<CurlPool> target = pool.lock())
      target->Remove(self, service.GetCurl());
  });
  // transfer_ goes next: the transfer is destroyed on the shared worker.
}

void PooledService::OnComplete(CURLcode result) {
  transfer_.CallAsync([result](Service& service) { service.OnDone(result); });
}

CURL* PooledService::GetCurl() {
  return transfer_.Call([](Service& service) { return service.GetCurl(); });
}

void PooledService::Register() {
  ServicesManager* const manager = ServicesManager::Instance();
  pool_ = manager->AddToPool(this, GetCurl());
}

}  // namespace detail
}  // namespace hftp
