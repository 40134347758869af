#pragma once

// A thread paired with the means to stop it.
//
// The run function runs on the new thread; the stop function runs on
// whichever thread calls Stop, and it alone tells the run function to
// return: the adapter knows nothing of either and never waits by itself.
// Every member is built before the thread starts, so a run function may call
// Stop on its own adapter at once. The owner joins through join(); an adapter
// destroyed while its thread still runs detaches it, and the thread runs out
// on its own. A thread must not join itself.

#include <boost/function.hpp>
#include <boost/thread/mutex.hpp>
#include <boost/thread/thread.hpp>

namespace Tools {
namespace ThreadAdapter {

class Thread : private boost::thread {
 public:
  typedef boost::function<void()> Function;

  // Starts run on a new thread; throws boost::thread_resource_error when
  // the system cannot make one.
  Thread(const Function& run, const Function& stop);
  ~Thread();

  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Runs the stop function on the calling thread, then marks the adapter
  // stopped. An empty stop function throws boost::bad_function_call; any
  // failure leaves the adapter unmarked.
  void Stop();
  bool IsStopped() const;

  using boost::thread::join;
  using boost::thread::joinable;

 private:
  Function stop_;
  mutable boost::mutex mutex_;
  bool stopped_;
};

}  // namespace ThreadAdapter
}  // namespace Tools
