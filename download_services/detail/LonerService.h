#pragma once
// A transfer on a worker thread of its own, which runs the whole transfer
// as one blocking call that starts as soon as the constructor returns.
// Notifications, waiting and releasing: a loner's, as IService.h states.
// WaitForCompletion waits by a call queued behind that blocking one; the
// destructor waits for the end, then joins the thread.

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>

#include "download_services/IObserver.h"
#include "download_services/IService.h"
#include "download_services/ProxyInfo.h"
#include "download_services/detail/OwnThreadTransfer.h"

namespace hftp {
namespace detail {

class LonerService : public IService {
 public:
  // GET with extra request header lines.
  LonerService(const std::string& url, boost::shared_ptr<IObserver> observer,
               const ProxyInfo& proxy, const std::string& user, const std::string& password,
               const Service::HeaderLines& headerLines);
  LonerService(const std::string& url, std::int64_t first, std::int64_t last,
               boost::shared_ptr<IObserver> observer, const ProxyInfo& proxy,
               const std::string& user, const std::string& password);
  LonerService(const std::string& url, const std::string& body,
               boost::shared_ptr<IObserver> observer, const ProxyInfo& proxy,
               const std::string& user, const std::string& password);
  LonerService(const std::string& url, const Service::Bytes& body,
               boost::shared_ptr<IObserver> observer, const ProxyInfo& proxy,
               const std::string& user, const std::string& password);

  void WaitForCompletion() override;

 private:
  OwnThreadTransfer transfer_;
};

}  // namespace detail
}  // namespace hftp
