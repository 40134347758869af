#include "installer/DownloadFile.h"

#include "installer/DownloadObserver.h"

#include <boost/make_shared.hpp>

namespace {

// Runs the teardown when the driver leaves, however it leaves.
class Teardown {
 public:
  explicit Teardown(const boost::function<void()>& teardown) : teardown_(teardown) {}
  ~Teardown() {
    try {
      if (teardown_) teardown_();
    } catch (...) {
      // Nothing is left to report it to; the download's outcome stands.
    }
  }
  Teardown(const Teardown&) = delete;
  Teardown& operator=(const Teardown&) = delete;

 private:
  const boost::function<void()>& teardown_;
};

bool Watch(const DownloadObserver& observer, const DownloadServices& services) {
  for (;;) {
    if (observer.IsDone()) return true;
    if (observer.HasFailed()) return false;
    if (services.isConnected && !services.isConnected()) return false;
    ::Sleep(services.watchMilliseconds);
  }
}

}  // namespace

bool DownloadFile(const DownloadRequest& request, std::atomic<std::int32_t>& percent, HWND window,
                  const DownloadServices& services) {
  Teardown teardown(services.teardown);
  if (request.url.empty() || request.filePath.empty() || !services.startGet) return false;

  boost::shared_ptr<DownloadObserver> observer =
      boost::make_shared<DownloadObserver>(request.filePath, percent, window);
  boost::shared_ptr<hftp::IService> service = services.startGet(request.url, observer);
  if (!service) return false;
  Watch(*observer, services);
  const bool result = observer->IsDone();
  // A transfer still running is cancelled here; its observer deletes the file.
  service.reset();
  observer.reset();
  return result;
}
