#pragma once

// Thread policy putting every active object of one instance on one
// process-wide worker.
//
// The first GetWorker builds the worker and publishes it atomically; threads
// racing to it all receive the same one. Each policy object keeps the worker
// it attached to and counts as one of its users until it goes, so its jobs
// stay in one first-in-first-out order with those of every other object.
// DestroyWorker unpublishes the worker. With no users left it ends the
// worker there and joins its thread; with users it returns at once, and the
// worker ends when the last of them lets it go (joined, unless that happens
// on the worker itself). The next GetWorker builds a new worker; releases
// and IsWorkerThread never do. Either call may race with any other.

#include "active_objects/ActiveJob.h"
#include "active_objects/DefaultWorkerThreadPolicy.h"
#include "active_objects/WorkerThread.h"

#include <boost/make_shared.hpp>
#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

#include <exception>

namespace AOTL {

template <class T, class E = std::exception, class P = DefaultWorkerThreadPolicy>
class SharedThread : private boost::noncopyable {
 public:
  typedef detail::ActiveJob<E> Job;
  typedef detail::WorkerThread<T, Job, P> Worker;

  SharedThread() : worker_(GetWorker()) { worker_->AddRef(); }
  ~SharedThread() { worker_->Release(); }

  void Post(const Job& job) { worker_->Post(job); }
  bool IsWorkerThread() const { return worker_->IsWorkerThread(); }

  // The published worker, built on first use.
  static boost::shared_ptr<Worker> GetWorker() {
    boost::shared_ptr<Worker>* published = Published();
    boost::shared_ptr<Worker> current = boost::atomic_load(published);
    if (current) return current;

    boost::shared_ptr<Worker> fresh = boost::make_shared<Worker>();
    if (boost::atomic_compare_exchange(published, &current, fresh)) return fresh;
    // Another thread published first; fresh has no users and ends here.
    return current;
  }

  // The published worker, or null; never builds one.
  static boost::shared_ptr<Worker> ExistingWorker() { return boost::atomic_load(Published()); }

  static void DestroyWorker() { boost::atomic_exchange(Published(), boost::shared_ptr<Worker>()); }

 private:
  // Never destroyed: a worker still published when the module unloads is
  // left to the process's end rather than joined under the loader lock.
  // Constant-initialised and off the heap, so it keeps nothing of its own.
  union PublishedWorker {
    constexpr PublishedWorker() : worker() {}
    ~PublishedWorker() {}
    boost::shared_ptr<Worker> worker;
  };

  static boost::shared_ptr<Worker>* Published() { return &published_.worker; }

  static inline PublishedWorker published_;

  boost::shared_ptr<Worker> worker_;
};

}  // namespace AOTL
