// The pool on its own, without a worker or a transfer: handles that leave
// it, or that it still holds when it goes, must not depend on its share or
// its lock afterwards.

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <vector>

#include "download_services/detail/CurlPool.h"
#include "download_services/detail/IPooled.h"
#include "support/Watchdog.h"

namespace {

using hftp::detail::CurlPool;

class RecordingMember : public hftp::detail::IPooled {
 public:
  void OnComplete(CURLcode result) override { results.push_back(result); }
  std::vector<CURLcode> results;
};

TEST(CurlPool, HandlesOutliveThePoolThatSharedTheirDnsCache) {
  // A lock freed under a handle may as well hang as crash.
  Watchdog watchdog(std::chrono::seconds(30));
  CURL* const left = curl_easy_init();
  CURL* const kept = curl_easy_init();
  ASSERT_TRUE(left && kept);
  RecordingMember leftMember;
  RecordingMember keptMember;
  {
    CurlPool pool;
    pool.Add(&leftMember, left);
    pool.Add(&keptMember, kept);
    pool.Add(&leftMember, kept);  // registered already: the first entry stays
    pool.Remove(&leftMember, left);
    pool.Remove(&leftMember, left);  // no longer registered: nothing happens
  }
  // The handle still registered was ended as aborted, through its first member.
  EXPECT_TRUE(leftMember.results.empty());
  EXPECT_EQ(keptMember.results, std::vector<CURLcode>{CURLE_ABORTED_BY_CALLBACK});
  // Neither takes the pool's lock any more as it goes (a freed lock, or a
  // share kept alive for them, shows under the address sanitizer).
  curl_easy_cleanup(left);
  curl_easy_cleanup(kept);
}

}  // namespace
