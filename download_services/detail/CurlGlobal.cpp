#include "download_services/detail/CurlGlobal.h"

#include <curl/curl.h>

#include <boost/thread/lock_guard.hpp>
#include <boost/thread/mutex.hpp>

#ifdef _WIN32
#include <windows.h>
#endif

namespace hftp {
namespace detail {

namespace {

// Boost's, not std::mutex: with winpthreads a std::mutex never frees the
// event its first contention makes. Building it makes no handle.
boost::mutex startMutex;
bool started = false;

#ifdef _WIN32
// Keeps Winsock loaded for the rest of the process: under Wine it does not
// work again once it has been unloaded and loaded (with our module).
void PinWinsock() {
  HMODULE winsock = nullptr;
  ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN, L"ws2_32.dll", &winsock);
}
#endif

}  // namespace

bool StartCurl() {
  boost::lock_guard<boost::mutex> lock(startMutex);
  if (!started) {
#ifdef _WIN32
    PinWinsock();
#endif
    started = curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK;
  }
  return started;
}

void EndCurl() {
  boost::lock_guard<boost::mutex> lock(startMutex);
  if (started) curl_global_cleanup();
  started = false;
}

}  // namespace detail
}  // namespace hftp
