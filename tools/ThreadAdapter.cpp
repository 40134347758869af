#include "tools/ThreadAdapter.h"

#include <boost/thread/lock_guard.hpp>

namespace Tools {
namespace ThreadAdapter {

Thread::Thread(const Function& run, const Function& stop) : stop_(stop), stopped_(false) {
  // Started last, once every member exists.
  boost::thread started(run);
  swap(started);
}

Thread::~Thread() {
  // Explicit, whatever this Boost.Thread version does with a joinable thread.
  if (joinable()) detach();
}

void Thread::Stop() {
  stop_();
  boost::lock_guard<boost::mutex> lock(mutex_);
  stopped_ = true;
}

bool Thread::IsStopped() const {
  boost::lock_guard<boost::mutex> lock(mutex_);
  return stopped_;
}

}  // namespace ThreadAdapter
}  // namespace Tools
