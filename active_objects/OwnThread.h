#pragma once

// Thread policy giving each active object a worker of its own.
//
// The worker starts with the policy and ends with it: destroying the policy
// releases the worker's only user, stops it and joins its thread, unless
// that runs on the worker itself; jobs still queued then are cancelled.

#include "active_objects/ActiveJob.h"
#include "active_objects/DefaultWorkerThreadPolicy.h"
#include "active_objects/WorkerThread.h"

#include <boost/noncopyable.hpp>

#include <exception>

namespace AOTL {

template <class T, class E = std::exception, class P = DefaultWorkerThreadPolicy>
class OwnThread : private boost::noncopyable {
 public:
  typedef detail::ActiveJob<E> Job;
  typedef detail::WorkerThread<T, Job, P> Worker;

  OwnThread() { worker_.AddRef(); }
  ~OwnThread() { worker_.Release(); }

  void Post(const Job& job) { worker_.Post(job); }
  bool IsWorkerThread() const { return worker_.IsWorkerThread(); }

  const Worker& GetWorker() const { return worker_; }

 private:
  Worker worker_;
};

}  // namespace AOTL
