#include "download_services/detail/CurlGlobalGuard.h"

#include <curl/curl.h>

namespace hftp {
namespace detail {

namespace {

bool started = false;

}  // namespace

CurlGlobalGuard::CurlGlobalGuard() { started = curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK; }

CurlGlobalGuard::~CurlGlobalGuard() {
  if (started) curl_global_cleanup();
  started = false;
}

bool CurlGlobalGuard::Started() { return started; }

// The module's one start-up object.
const CurlGlobalGuard curlGlobalGuard;

}  // namespace detail
}  // namespace hftp
