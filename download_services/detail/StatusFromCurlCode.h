#pragma once
// libcurl's result code of a finished transfer as a transfer status.

#include <curl/curl.h>

#include "download_services/TransferStatus.h"

namespace hftp {
namespace detail {

// Codes of libcurl 7.88; a code not in the table is HttpError.
TransferStatus StatusFromCurlCode(CURLcode code);

}  // namespace detail
}  // namespace hftp
