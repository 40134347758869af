#pragma once

// One unit of work for a worker thread: the call, and the handlers that learn
// of its failure or of its cancellation. A job is a value; the worker copies
// it out of its queue, runs it at most once on the worker thread, then runs
// at most one handler, also there. A job that is never run is cancelled.
// Handlers are expected not to raise.

#include "active_objects/DisposedException.h"

#include <boost/function.hpp>

namespace AOTL {
namespace detail {

template <class E>
class ActiveJob {
 public:
  typedef E Error;
  typedef boost::function<void()> Call;
  typedef boost::function<void(const E&)> ErrorHandler;
  typedef boost::function<void()> CancelHandler;

  ActiveJob() : target_(0) {}
  ActiveJob(const void* target, const Call& call, const ErrorHandler& onError,
            const CancelHandler& onCancel)
      : target_(target), call_(call), onError_(onError), onCancel_(onCancel) {}

  // The object the job is meant for; null when it has none yet.
  const void* Target() const { return target_; }

  // Runs the call. A call whose target is gone cancels the job; any other
  // failure leaves for the worker, which hands it to ReportError.
  void Execute() const {
    if (call_.empty()) return;
    try {
      call_();
    } catch (const boost::disposed_exception&) {
      Cancel();
    }
  }

  // Hands a failure of the call to the error handler, if there is one.
  void ReportError(const E& error) const {
    if (onError_.empty()) return;
    try {
      onError_(error);
    } catch (const boost::disposed_exception&) {
    }
  }

  // Tells the poster that the job will not run.
  void Cancel() const {
    if (!onCancel_.empty()) onCancel_();
  }

 private:
  const void* target_;
  Call call_;
  ErrorHandler onError_;
  CancelHandler onCancel_;
};

}  // namespace detail
}  // namespace AOTL
