#pragma once
// A transfer on the process-wide shared worker, which also runs the pool and
// every other pooled transfer.
//
// The transfer is built, called and destroyed on that worker; the
// constructor and the destructor wait for it unless they run there already,
// in which case they act at once. Calls of one object run in the order
// posted, interleaved with the jobs of every other object of the worker.
// CallAsync always posts, so it runs in a later job; a posted call that
// finds the transfer destroyed is dropped. Call returns the member's result
// (a value-initialised one when the transfer is gone). A failure of the
// transfer's constructor reaches the creator as a std::exception.

#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>
#include <utility>

#include "active_objects/ActiveObject.h"
#include "active_objects/DefaultWorkerThreadPolicy.h"
#include "active_objects/SharedThread.h"
#include "download_services/IObserver.h"
#include "download_services/ProxyInfo.h"
#include "download_services/detail/Service.h"

namespace hftp {
namespace detail {

// The family of objects that share the one worker: the pool and the pooled
// transfers.
typedef AOTL::SharedThread<Service, std::exception, AOTL::DefaultWorkerThreadPolicy>
    SharedTransferThread;

class SharedThreadTransfer : private boost::noncopyable {
 public:
  typedef AOTL::detail::ActiveObject<Service, SharedTransferThread> Object;

  // GET, without extra request headers.
  SharedThreadTransfer(std::string url, boost::shared_ptr<IObserver> observer, ProxyInfo proxy,
                       std::string user, std::string password)
      : object_(std::move(url), std::move(observer), std::move(proxy), std::move(user),
                std::move(password), Service::HeaderLines()) {}
  SharedThreadTransfer(std::string url, std::int64_t first, std::int64_t last,
                       boost::shared_ptr<IObserver> observer, ProxyInfo proxy, std::string user,
                       std::string password)
      : object_(std::move(url), first, last, std::move(observer), std::move(proxy), std::move(user),
                std::move(password)) {}
  SharedThreadTransfer(std::string url, std::string body, boost::shared_ptr<IObserver> observer,
                       ProxyInfo proxy, std::string user, std::string password)
      : object_(std::move(url), std::move(body), std::move(observer), std::move(proxy),
                std::move(user), std::move(password)) {}
  SharedThreadTransfer(std::string url, Service::Bytes body, boost::shared_ptr<IObserver> observer,
                       ProxyInfo proxy, std::string user, std::string password)
      : object_(std::move(url), std::move(body), std::move(observer), std::move(proxy),
                std::move(user), std::move(password)) {}

  // Runs call(Service&) on the worker and returns its result.
  template <class F>
  typename AOTL::detail::MemberResult<Service, F>::type Call(F call) {
    return object_.Call(call);
  }

  // Posts OnDone(code); the code is copied into the job.
  void CallAsync(void (Service::*member)(CURLcode), CURLcode code) {
    object_.CallAsync([member, code](Service& service) { (service.*member)(code); });
  }

  bool IsWorkerThread() const { return object_.IsWorkerThread(); }

 private:
  Object object_;
};

}  // namespace detail
}  // namespace hftp
