#include "installer/PooledDownloadServices.h"

#include "download_services/EndDownloads.h"
#include "installer/ServiceFactory.h"
#include "tools/SessionQueries.h"

namespace {

boost::shared_ptr<hftp::IService> StartPooledGet(
    const std::wstring& url, const boost::shared_ptr<hftp::IObserver>& observer) {
  // The factory is not needed once the transfer runs.
  return CreateServiceFactory()->CreatePooledGet(url, observer, nullptr, std::wstring(),
                                                 std::wstring());
}

}  // namespace

DownloadServices PooledDownloadServices() {
  DownloadServices services;
  services.startGet = &StartPooledGet;
  services.isConnected = &Tools::SystemTools::IsInternetConnected;
  services.teardown = &hftp::EndDownloads;
  services.watchMilliseconds = 2000;
  return services;
}
