#pragma once
// The download driver: one pooled GET of the request's URL into its file,
// watched until it is done or has failed or the network is gone, then the
// download library's process-wide objects are torn down.
//
// The watch looks at the observer at once and then every watch interval;
// it has no time limit of its own. Releasing the transfer cancels one that
// still runs, and its observer then deletes the partial file. The teardown
// runs on every path, also for an empty request and when starting the
// transfer throws, after the transfer and the observer have been let go.

#include "download_services/IObserver.h"
#include "download_services/IService.h"
#include "installer/DownloadRequest.h"

#include <windows.h>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <atomic>
#include <cstdint>
#include <string>

// What the driver needs of the world, so that it can be driven without it.
struct DownloadServices {
  typedef boost::function<boost::shared_ptr<hftp::IService>(
      const std::wstring& url, const boost::shared_ptr<hftp::IObserver>& observer)>
      StartGet;

  StartGet startGet;  // starts the transfer; its handle owns it
  boost::function<bool()> isConnected;
  boost::function<void()> teardown;  // ends the process-wide objects of a download
  unsigned int watchMilliseconds;
};

// True when the file arrived. percent and window are where the observer
// reports progress.
bool DownloadFile(const DownloadRequest& request, std::atomic<std::int32_t>& percent, HWND window,
                  const DownloadServices& services);
