#pragma once
// The process-wide owner of the transfer pool and of its pump, a thread at
// idle priority that posts the pool's Perform to the shared worker every
// 10 ms.
//
// Threading: Instance, ExistingForTesting and AddToPool may be called from any
// thread, the shared worker included; DestroyInstance from any thread but
// the pump. The manager's mutex guards its own fields only: nobody waits
// for the shared worker while holding it, and code on the shared worker
// reaches the pool directly. Lifetime: the first Instance builds the
// manager (and the shared worker, if there is none), racing callers all
// receive the one that was published first; DestroyInstance unpublishes it,
// stops and joins the pump and destroys the pool on the shared worker
// before it returns. Nothing else ever builds a manager, so releasing a
// pooled transfer after DestroyInstance starts no thread.

#include <curl/curl.h>

#include <boost/noncopyable.hpp>
#include <boost/scoped_ptr.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/thread/condition_variable.hpp>
#include <boost/thread/mutex.hpp>
#include <boost/weak_ptr.hpp>

#include "active_objects/ActiveObject.h"
#include "download_services/detail/CurlPool.h"
#include "download_services/detail/IPooled.h"
#include "download_services/detail/SharedThreadTransfer.h"
#include "tools/ThreadAdapter.h"

namespace hftp {
namespace detail {

class ServicesManager : private boost::noncopyable {
 public:
  typedef AOTL::detail::ActiveObject<CurlPool, SharedTransferThread> PoolObject;

  // The published manager, built on first use.
  static ServicesManager* Instance();
  // The published manager, or null; never builds one. For tests.
  static ServicesManager* ExistingForTesting();
  static void DestroyInstance();

  // Registers the handle with the pool and returns the pool, through which
  // the member later unregisters on the shared worker.
  boost::weak_ptr<CurlPool> AddToPool(IPooled* pooled, CURL* handle);

  ~ServicesManager();

 private:
  ServicesManager();

  void Run();
  void Stop();
  // Destroys the pool, on the shared worker; the caller holds no lock.
  void DestroyPool();

  boost::scoped_ptr<Tools::ThreadAdapter::Thread> pump_;
  boost::mutex mutex_;
  boost::condition_variable wake_;
  bool running_;
  boost::shared_ptr<PoolObject> pool_;
  // Set once by the constructor.
  boost::weak_ptr<CurlPool> weakPool_;
};

}  // namespace detail
}  // namespace hftp
