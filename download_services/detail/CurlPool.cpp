#include "download_services/detail/CurlPool.h"

#include "download_services/detail/CurlGlobal.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <mutex>
#endif

namespace hftp {
namespace detail {

// Recursive, as a critical section is.
class CurlPool::ShareLock : private boost::noncopyable {
 public:
#ifdef _WIN32
  ShareLock() { ::InitializeCriticalSection(&section_); }
  ~ShareLock() { ::DeleteCriticalSection(&section_); }
  void Lock() { ::EnterCriticalSection(&section_); }
  void Unlock() { ::LeaveCriticalSection(&section_); }

 private:
  CRITICAL_SECTION section_;
#else
  void Lock() { mutex_.lock(); }
  void Unlock() { mutex_.unlock(); }

 private:
  std::recursive_mutex mutex_;
#endif
};

namespace {

// At most this many idle connections stay open for reuse.
const long kMaxConnections = 10;

// libcurl starts on first use, never while a module loads.
CURLM* NewMulti() { return StartCurl() ? curl_multi_init() : nullptr; }

#ifdef _WIN32
// A transfer removed before its name was resolved may leave libcurl's
// resolver thread running in this module's code (no waiting for it, by
// CURLOPT_QUICK_EXIT): the module then stays loaded until the process ends.
void KeepModuleForResolver(CURL* handle) {
  curl_off_t resolved = 0;
  if (curl_easy_getinfo(handle, CURLINFO_NAMELOOKUP_TIME_T, &resolved) == CURLE_OK && resolved > 0)
    return;
  HMODULE self = nullptr;
  ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                       reinterpret_cast<LPCWSTR>(&kMaxConnections), &self);
}
#else
// A program's own code is never unloaded.
void KeepModuleForResolver(CURL*) {}
#endif

}  // namespace

CurlPool::CurlPool() : multi_(NewMulti()), shareLock_(new ShareLock), share_(curl_share_init()) {
  // Inside a multi handle only the multi's own limit counts.
  if (multi_) curl_multi_setopt(multi_, CURLMOPT_MAXCONNECTS, kMaxConnections);
  if (share_) {
    curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, &CurlPool::LockShare);
    curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, &CurlPool::UnlockShare);
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(share_, CURLSHOPT_USERDATA, static_cast<void*>(shareLock_));
  }
}

CurlPool::~CurlPool() {
  while (!members_.empty()) {
    IPooled* const pooled = members_.begin()->second;
    Remove(pooled, members_.begin()->first);
    // Only posts the end; the member is alive while it is registered.
    try {
      if (pooled) pooled->OnComplete(CURLE_ABORTED_BY_CALLBACK);
    } catch (...) {
      // Out of memory for the job: that transfer hears nothing more.
    }
  }
  if (!share_ || curl_share_cleanup(share_) == CURLSHE_OK) {
    delete shareLock_;
  }
  // Otherwise an easy handle still uses the share and will take its lock
  // when it is cleaned up: both stay, a leak rather than a dangling lock.
  if (multi_) curl_multi_cleanup(multi_);
}

void CurlPool::Add(IPooled* pooled, CURL* handle) {
  // A transfer without a handle never runs; there is nothing to drive.
  if (!handle || !members_.insert(std::make_pair(handle, pooled)).second) return;
  if (share_) curl_easy_setopt(handle, CURLOPT_SHARE, share_);
  if (multi_) curl_multi_add_handle(multi_, handle);
}

void CurlPool::Remove(IPooled*, CURL* handle) {
  if (members_.erase(handle) == 0) return;
  if (multi_) {
    KeepModuleForResolver(handle);
    curl_multi_remove_handle(multi_, handle);
  }
  // Off the share as well: the handle may outlive the pool.
  if (share_) curl_easy_setopt(handle, CURLOPT_SHARE, static_cast<CURLSH*>(nullptr));
}

void CurlPool::Perform() {
  if (!multi_) return;
  int running = 0;
  // libcurl 7.20 and later never ask to be called again at once.
  if (curl_multi_perform(multi_, &running) == CURLM_CALL_MULTI_PERFORM) return;

  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    // The message goes with its handle's removal: copy it first.
    CURL* const handle = message->easy_handle;
    const CURLcode result = message->data.result;
    const std::map<CURL*, IPooled*>::const_iterator member = members_.find(handle);
    if (member == members_.end() || !member->second) continue;
    IPooled* const pooled = member->second;
    Remove(pooled, handle);
    pooled->OnComplete(result);
  }
}

void CurlPool::LockShare(CURL*, curl_lock_data, curl_lock_access, void* lock) {
  static_cast<ShareLock*>(lock)->Lock();
}

void CurlPool::UnlockShare(CURL*, curl_lock_data, void* lock) {
  static_cast<ShareLock*>(lock)->Unlock();
}

}  // namespace detail
}  // namespace hftp
