#pragma once
// A transfer on a worker thread of its own.
//
// The worker starts before the transfer is built on it and is stopped and
// joined when this object goes, after the transfer has been destroyed
// there. Jobs run in the order posted, so destroying the object from
// another thread while a posted Perform runs returns only once it has
// ended. Destroyed on its own worker (from a notification), the object
// leaves the running job to finish and the thread to end by itself. A
// failure of the transfer's constructor reaches the creator as a
// std::exception, after the worker has been joined.

#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>
#include <utility>

#include "active_objects/ActiveObject.h"
#include "active_objects/DefaultWorkerThreadPolicy.h"
#include "active_objects/OwnThread.h"
#include "download_services/IObserver.h"
#include "download_services/ProxyInfo.h"
#include "download_services/detail/Service.h"

namespace hftp {
namespace detail {

typedef AOTL::OwnThread<Service, std::exception, AOTL::DefaultWorkerThreadPolicy> OwnTransferThread;

class OwnThreadTransfer : private boost::noncopyable {
 public:
  typedef AOTL::detail::ActiveObject<Service, OwnTransferThread> Object;

  // GET with extra request header lines, sent in this order.
  OwnThreadTransfer(std::string url, boost::shared_ptr<IObserver> observer, ProxyInfo proxy,
                    std::string user, std::string password, Service::HeaderLines headerLines)
      : object_(std::move(url), std::move(observer), std::move(proxy), std::move(user),
                std::move(password), std::move(headerLines)) {}
  OwnThreadTransfer(std::string url, std::int64_t first, std::int64_t last,
                    boost::shared_ptr<IObserver> observer, ProxyInfo proxy, std::string user,
                    std::string password)
      : object_(std::move(url), first, last, std::move(observer), std::move(proxy), std::move(user),
                std::move(password)) {}
  OwnThreadTransfer(std::string url, std::string body, boost::shared_ptr<IObserver> observer,
                    ProxyInfo proxy, std::string user, std::string password)
      : object_(std::move(url), std::move(body), std::move(observer), std::move(proxy),
                std::move(user), std::move(password)) {}
  OwnThreadTransfer(std::string url, Service::Bytes body, boost::shared_ptr<IObserver> observer,
                    ProxyInfo proxy, std::string user, std::string password)
      : object_(std::move(url), std::move(body), std::move(observer), std::move(proxy),
                std::move(user), std::move(password)) {}

  // Posts a member without arguments, such as Perform.
  void CallAsync(void (Service::*member)()) { object_.CallAsync(member); }

  // Runs a member without arguments on the worker and waits for it.
  void Call(void (Service::*member)()) { object_.Call(member); }

  bool IsWorkerThread() const { return object_.IsWorkerThread(); }

 private:
  Object object_;
};

}  // namespace detail
}  // namespace hftp
