#pragma once
// A transfer (Service) as an active object on the worker that the thread
// policy chooses: built, called and destroyed there. The constructor takes
// the arguments of one of Service's constructors. OwnThreadTransfer.h and
// SharedThreadTransfer.h state what each policy adds.

#include <boost/noncopyable.hpp>

#include <utility>

#include "active_objects/ActiveObject.h"
#include "download_services/detail/Service.h"

namespace hftp {
namespace detail {

template <class ThreadPolicy>
class Transfer : private boost::noncopyable {
 public:
  typedef AOTL::detail::ActiveObject<Service, ThreadPolicy> Object;

  template <class... Args>
  explicit Transfer(Args&&... args) : object_(std::forward<Args>(args)...) {}

  // Runs call (a member of Service, or a callable taking Service&) on the
  // worker and returns its result (a value-initialised one when the
  // transfer is gone).
  template <class F>
  typename AOTL::detail::MemberResult<Service, F>::type Call(F call) {
    return object_.Call(call);
  }

  // Posts call; it is dropped when it finds the transfer gone.
  template <class F>
  void CallAsync(F call) {
    object_.CallAsync(call);
  }

  bool IsWorkerThread() const { return object_.IsWorkerThread(); }

 private:
  Object object_;
};

}  // namespace detail
}  // namespace hftp
