// libcurl 7.88's result codes against transfer statuses, with the codes
// whose meaning changed since the older libcurl series and the new ones.

#include <gtest/gtest.h>

#include <vector>

#include "download_services/detail/StatusFromCurlCode.h"

namespace {

using namespace hftp;

TEST(StatusFromCurlCode, MapsEachCodeToItsCategory) {
  struct Row {
    TransferStatus status;
    std::vector<int> codes;
  };
  const Row rows[] = {
      {Completed, {0}},
      {Cancelled, {42}},
      {WriteAborted, {23}},
      {ConnectionFailed, {7, 10, 12, 22, 28, 97, 99}},
      {ProxyNotResolved, {5}},
      {AccessDenied, {9, 60, 67}},
      {BadUrl, {1, 3, 4, 6}},
      {TransferFailed, {18, 33, 47, 55, 56}},
      // No category of their own, or no longer used.
      {HttpError, {2, 8, 16, 27, 43, 51, 52, 61, 62, 80, 93, 1000}},
  };
  for (const Row& row : rows) {
    for (int code : row.codes) {
      EXPECT_EQ(detail::StatusFromCurlCode(static_cast<CURLcode>(code)), row.status)
          << "code " << code;
    }
  }
}

}  // namespace
