#include "download_services/detail/ServicesManager.h"

#include <boost/bind/bind.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/make_shared.hpp>
#include <boost/thread/lock_types.hpp>
#include <boost/thread/thread_time.hpp>

#include <atomic>
#include <memory>

#include "tools/Platform.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace hftp {
namespace detail {

namespace {

typedef boost::unique_lock<boost::mutex> Lock;

const boost::posix_time::milliseconds kPumpInterval(10);

std::atomic<ServicesManager*> published(nullptr);

}  // namespace

ServicesManager* ServicesManager::Instance() {
  if (ServicesManager* current = published.load()) return current;
  std::unique_ptr<ServicesManager> fresh(new ServicesManager);
  ServicesManager* const earlier = Tools::Platform::CompareExchangePointer(
      published, fresh.get(), static_cast<ServicesManager*>(nullptr));
  if (!earlier) return fresh.release();
  // Another thread published first; this one's pump and pool go here.
  return earlier;
}

ServicesManager* ServicesManager::ExistingForTesting() { return published.load(); }

void ServicesManager::DestroyInstance() {
  delete Tools::Platform::ExchangePointer(published, static_cast<ServicesManager*>(nullptr));
}

ServicesManager::ServicesManager() : running_(true) {
  pool_ = boost::make_shared<PoolObject>();
  weakPool_ = pool_->GetWeakPtr();
  pump_.reset(new Tools::ThreadAdapter::Thread(boost::bind(&ServicesManager::Run, this),
                                               boost::bind(&ServicesManager::Stop, this)));
}

ServicesManager::~ServicesManager() {
  // On the shared worker the pump's last cycle could not destroy the pool
  // (it would wait for this very thread): do it here, before the pump ends.
  bool onWorker = false;
  {
    Lock lock(mutex_);
    onWorker = pool_ && pool_->IsWorkerThread();
  }
  if (onWorker) DestroyPool();
  pump_->Stop();
  pump_->join();
  // The pump always destroys the pool on its way out; this is for a pump
  // that failed before its loop.
  DestroyPool();
}

boost::weak_ptr<CurlPool> ServicesManager::AddToPool(IPooled* pooled, CURL* handle) {
  boost::shared_ptr<PoolObject> pool;
  {
    Lock lock(mutex_);
    pool = pool_;
  }
  // On the shared worker this runs at once, elsewhere it waits for it.
  if (pool) pool->Call([pooled, handle](CurlPool& target) { target.Add(pooled, handle); });
  return weakPool_;
}

void ServicesManager::Run() {
#ifdef _WIN32
  // Only posts; the transfers themselves run on the shared worker.
  ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_IDLE);
#endif
  {
    Lock lock(mutex_);
    while (running_) {
      // Posting never waits for the worker, so it may happen under the lock.
      if (pool_) pool_->CallAsync(&CurlPool::Perform);
      const boost::system_time next = boost::get_system_time() + kPumpInterval;
      while (running_ && wake_.timed_wait(lock, next)) {
      }
    }
  }
  DestroyPool();
}

void ServicesManager::Stop() {
  Lock lock(mutex_);
  running_ = false;
  wake_.notify_all();
}

void ServicesManager::DestroyPool() {
  boost::shared_ptr<PoolObject> pool;
  {
    Lock lock(mutex_);
    pool.swap(pool_);
  }
  // Waits for the shared worker unless it runs there, never under the lock.
  pool.reset();
}

}  // namespace detail
}  // namespace hftp
