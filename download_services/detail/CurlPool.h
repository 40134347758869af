#pragma once
// The easy handles of all pooled transfers, driven by one libcurl multi
// handle, with one DNS cache shared among them through a share handle.
//
// Threading: every operation, libcurl's share lock callbacks included, runs
// on the shared worker, where the pool lives as an active object; no
// operation may be called from inside a libcurl callback. Lifetime: the
// pool refers to its members and their handles, it owns neither. Remove
// takes a handle off the multi handle and off the share, so a handle that
// has left the pool no longer depends on it. Destroying the pool does the
// same for every handle still registered and ends its transfer as aborted,
// as if libcurl had: nothing waits for a pool that is gone.

#include <curl/curl.h>

#include <boost/noncopyable.hpp>

#include <map>

#include "download_services/detail/IPooled.h"

namespace hftp {
namespace detail {

class CurlPool : private boost::noncopyable {
 public:
  CurlPool();
  ~CurlPool();

  // Registers a transfer; a handle registered already keeps its entry.
  void Add(IPooled* pooled, CURL* handle);
  // Unregisters a handle; one that is not registered costs nothing.
  void Remove(IPooled* pooled, CURL* handle);
  // Advances every transfer once; each finished one is removed, then told.
  void Perform();

  // The share's lock and unlock functions; data is the pool's lock.
  static void LockShare(CURL* handle, curl_lock_data data, curl_lock_access access, void* lock);
  static void UnlockShare(CURL* handle, curl_lock_data data, void* lock);

 private:
  class ShareLock;

  CURLM* multi_;
  std::map<CURL*, IPooled*> members_;
  // Apart from the pool, so that a share still in use can keep it.
  ShareLock* shareLock_;
  CURLSH* share_;
};

}  // namespace detail
}  // namespace hftp
