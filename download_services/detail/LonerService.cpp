#include "download_services/detail/LonerService.h"

namespace hftp {
namespace detail {

LonerService::LonerService(const std::string& url, boost::shared_ptr<IObserver> observer,
                           const ProxyInfo& proxy, const std::string& user,
                           const std::string& password, const Service::HeaderLines& headerLines)
    : transfer_(url, observer, proxy, user, password, headerLines) {
  transfer_.CallAsync(&Service::Perform);
}

LonerService::LonerService(const std::string& url, std::int64_t first, std::int64_t last,
                           boost::shared_ptr<IObserver> observer, const ProxyInfo& proxy,
                           const std::string& user, const std::string& password)
    : transfer_(url, first, last, observer, proxy, user, password) {
  transfer_.CallAsync(&Service::Perform);
}

LonerService::LonerService(const std::string& url, const std::string& body,
                           boost::shared_ptr<IObserver> observer, const ProxyInfo& proxy,
                           const std::string& user, const std::string& password)
    : transfer_(url, body, observer, proxy, user, password) {
  transfer_.CallAsync(&Service::Perform);
}

LonerService::LonerService(const std::string& url, const Service::Bytes& body,
                           boost::shared_ptr<IObserver> observer, const ProxyInfo& proxy,
                           const std::string& user, const std::string& password)
    : transfer_(url, body, observer, proxy, user, password) {
  transfer_.CallAsync(&Service::Perform);
}

void LonerService::WaitForCompletion() {
  // Inside a notification the transfer is the running job: nothing to wait for.
  if (transfer_.IsWorkerThread()) return;
  // Does nothing itself, but runs only after the transfer's job.
  transfer_.Call(&Service::WaitForCompletion);
}

}  // namespace detail
}  // namespace hftp
