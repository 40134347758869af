#include "download_services/EndDownloads.h"

#include <condition_variable>
#include <mutex>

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
  std::mutex mutex;
  std::condition_variable ran;
  bool done = false;
  const auto signal = [&] {
    std::lock_guard<std::mutex> lock(mutex);
    done = true;
    ran.notify_all();
  };
  typedef SharedTransferThread::Job Job;
  worker->Post(Job(nullptr, signal, Job::ErrorHandler(), signal));
  std::unique_lock<std::mutex> lock(mutex);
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
