#pragma once
// libcurl's global start-up and shut-down. One object exists at namespace
// scope: it starts libcurl while the module loads, before any thread of
// ours exists, and shuts it down while the module unloads. libcurl counts
// its start-ups, so an easy handle made later does not start it again.

#include <boost/noncopyable.hpp>

namespace hftp {
namespace detail {

class CurlGlobalGuard : private boost::noncopyable {
 public:
  CurlGlobalGuard();
  ~CurlGlobalGuard();

  // Whether the module's start-up succeeded.
  static bool Started();
};

}  // namespace detail
}  // namespace hftp
