#include "download_services/EndDownloads.h"

#include <boost/thread/condition_variable.hpp>
#include <boost/thread/mutex.hpp>

#include "download_services/detail/CurlGlobal.h"
#include "download_services/detail/ServicesManager.h"
#include "download_services/detail/SharedThreadTransfer.h"

namespace hftp {

namespace {

using detail::SharedTransferThread;

// Runs the jobs still queued on the shared worker (releases of transfers
// among them), so that it has no users left when it is unpublished and
// ends at once.
void DrainSharedWorker() {
  const boost::shared_ptr<SharedTransferThread::Worker> worker =
      SharedTransferThread::ExistingWorker();
  if (!worker || worker->IsWorkerThread()) return;
  // Boost's, not std::mutex: with winpthreads a std::mutex never frees the
  // event its first contention makes (a handle lost each time they meet).
  boost::mutex mutex;
  boost::condition_variable ran;
  bool done = false;
  const auto signal = [&] {
    boost::lock_guard<boost::mutex> lock(mutex);
    done = true;
    ran.notify_all();
  };
  typedef SharedTransferThread::Job Job;
  worker->Post(Job(nullptr, signal, Job::ErrorHandler(), signal));
  boost::unique_lock<boost::mutex> lock(mutex);
  ran.wait(lock, [&] { return done; });
}

}  // namespace

void EndDownloads() {
  // The pool lives on the shared worker: the manager goes first.
  detail::ServicesManager::DestroyInstance();
  DrainSharedWorker();
  SharedTransferThread::DestroyWorker();
  // No easy handle is left; the next transfer starts libcurl again.
  detail::EndCurl();
}

}  // namespace hftp
