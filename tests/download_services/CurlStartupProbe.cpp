// A DLL that links the download library as the product's DLL does, so that
// a test can load and unload it: libcurl then starts and stops among the
// DLL's own initialisers and destructors, under the loader lock.

#include <windows.h>

#include <boost/make_shared.hpp>

#include "download_services/ProxyInfo.h"
#include "download_services/detail/CurlGlobalGuard.h"
#include "download_services/detail/Service.h"

namespace {

class CountingObserver : public hftp::IObserver {
 public:
  bool Notify(const hftp::IDataAccessor* data, const hftp::IDownloadStatus* status) override {
    if (status->GetStatus() == hftp::Data)
      bytes += data->GetSize();
    else
      end = status->GetStatus();
    return true;
  }
  long bytes = 0;
  int end = -1;
};

}  // namespace

extern "C" __declspec(dllexport) int ProbeStarted() {
  return hftp::detail::CurlGlobalGuard::Started() ? 1 : 0;
}

// One GET on the calling thread; the end status, and the bytes received.
extern "C" __declspec(dllexport) int ProbeGet(const char* url, long* bytes) {
  const boost::shared_ptr<CountingObserver> observer = boost::make_shared<CountingObserver>();
  {
    hftp::detail::Service service(url, observer, hftp::ProxyInfo(), "", "");
    service.Perform();
  }
  *bytes = observer->bytes;
  return observer->end;
}
