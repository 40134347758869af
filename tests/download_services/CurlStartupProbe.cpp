// A DLL that links the download library as the product's DLL does, so that
// a test can load and unload it. Nothing of libcurl runs among its
// initialisers or destructors: a transfer starts libcurl, EndDownloads
// ends it.

#include <windows.h>

#include <boost/make_shared.hpp>

#include "download_services/EndDownloads.h"
#include "download_services/ProxyInfo.h"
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

// One GET on the calling thread, then the library's end; the end status,
// and the bytes received.
extern "C" __declspec(dllexport) int ProbeGet(const char* url, long* bytes) {
  const boost::shared_ptr<CountingObserver> observer = boost::make_shared<CountingObserver>();
  {
    hftp::detail::Service service(url, observer, hftp::ProxyInfo(), "", "");
    service.Perform();
  }
  hftp::EndDownloads();
  *bytes = observer->bytes;
  return observer->end;
}
