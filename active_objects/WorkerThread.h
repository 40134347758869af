#pragma once

// One thread serving a first-in-first-out queue of jobs.
//
// Any thread may Post; jobs run one at a time on the worker thread, in the
// order they were posted, and a job posted from a job runs after it returns.
// No lock is held while a job runs. A job's failure goes to its error
// handler; a job whose target is gone goes to its cancel handler.
//
// Destruction stops the worker. Called from another thread it waits for the
// thread to end; the worker still serves jobs while users remain (it sleeps
// when it has none to run, and the release of the last user wakes it).
// Called from one of the worker's own jobs it does not wait: the thread ends
// when that job returns, without touching the worker again. Jobs still
// queued then never run; the cancel handler of each runs once.

#include "active_objects/DefaultWorkerThreadPolicy.h"
#include "tools/Platform.h"
#include "tools/ThreadAdapter.h"

#include <boost/bind/bind.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/make_shared.hpp>
#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/thread/condition_variable.hpp>
#include <boost/thread/lock_types.hpp>
#include <boost/thread/mutex.hpp>

#include <cstdint>
#include <deque>

namespace AOTL {
namespace detail {

// T names the family of objects served; Policy is built with the worker.
template <class T, class Job, class Policy = DefaultWorkerThreadPolicy>
class WorkerThread : private boost::noncopyable {
 public:
  typedef typename Job::Error Error;

  // Returns once the thread runs; a failure to start it passes as raised.
  WorkerThread();
  ~WorkerThread();

  void Post(const Job& job);

  // Users are the thread policies attached to the worker.
  void AddRef();
  void Release();
  std::uint32_t UsersForTesting() const;

  bool IsWorkerThread() const {
    return threadId_ != 0 && threadId_ == Tools::Platform::CurrentThreadId();
  }

 private:
  typedef boost::unique_lock<boost::mutex> Lock;

  void Run();
  void Stop();
  void TimedWait(Lock& lock);
  static void Report(const Job& job, const Error& error);

  Policy policy_;
  std::uint32_t users_;
  std::deque<Job> jobs_;
  mutable boost::mutex mutex_;
  boost::condition_variable condition_;
  bool stopping_;
  bool started_;
  boost::shared_ptr<Tools::ThreadAdapter::Thread> thread_;
  // Written once by the thread before the constructor returns.
  Tools::Platform::ThreadId threadId_;
};

template <class T, class Job, class Policy>
WorkerThread<T, Job, Policy>::WorkerThread()
    : users_(0), stopping_(true), started_(false), threadId_(0) {
  thread_ = boost::make_shared<Tools::ThreadAdapter::Thread>(
      boost::bind(&WorkerThread::Run, this), boost::bind(&WorkerThread::Stop, this));

  // The thread waits for stopping_ to fall, so it cannot copy thread_ unset.
  Lock lock(mutex_);
  stopping_ = false;
  condition_.notify_all();
  while (!started_) TimedWait(lock);
}

template <class T, class Job, class Policy>
WorkerThread<T, Job, Policy>::~WorkerThread() {
  thread_->Stop();
  thread_.reset();

  std::deque<Job> dropped;
  {
    Lock lock(mutex_);
    dropped.swap(jobs_);
  }
  for (typename std::deque<Job>::const_iterator job = dropped.begin(); job != dropped.end();
       ++job) {
    try {
      job->Cancel();
    } catch (...) {
    }
  }
}

template <class T, class Job, class Policy>
void WorkerThread<T, Job, Policy>::Post(const Job& job) {
  Lock lock(mutex_);
  jobs_.push_back(job);
  condition_.notify_all();
}

template <class T, class Job, class Policy>
void WorkerThread<T, Job, Policy>::AddRef() {
  Lock lock(mutex_);
  ++users_;
}

template <class T, class Job, class Policy>
void WorkerThread<T, Job, Policy>::Release() {
  Lock lock(mutex_);
  if (users_ > 0) --users_;
  // A stopping worker may be waiting for its last user.
  if (users_ == 0) condition_.notify_all();
}

template <class T, class Job, class Policy>
std::uint32_t WorkerThread<T, Job, Policy>::UsersForTesting() const {
  Lock lock(mutex_);
  return users_;
}

template <class T, class Job, class Policy>
void WorkerThread<T, Job, Policy>::Run() {
  boost::shared_ptr<Tools::ThreadAdapter::Thread> self;
  {
    Lock lock(mutex_);
    while (stopping_) TimedWait(lock);
    threadId_ = Tools::Platform::CurrentThreadId();
    self = thread_;
    started_ = true;
    condition_.notify_all();
  }

  for (;;) {
    Job job;
    {
      Lock lock(mutex_);
      while (jobs_.empty() && !(stopping_ && users_ == 0)) TimedWait(lock);
      if (stopping_ && users_ == 0) return;
      job = jobs_.front();
      jobs_.pop_front();
    }

    try {
      job.Execute();
    } catch (const Error& error) {
      Report(job, error);
    } catch (...) {
      Report(job, Error());
    }

    // The worker let go of its thread: it was destroyed by that job.
    if (self.use_count() == 1) return;
  }
}

template <class T, class Job, class Policy>
void WorkerThread<T, Job, Policy>::Stop() {
  {
    Lock lock(mutex_);
    if (stopping_) return;
    stopping_ = true;
    condition_.notify_all();
  }
  if (IsWorkerThread()) return;
  thread_->join();
}

template <class T, class Job, class Policy>
void WorkerThread<T, Job, Policy>::TimedWait(Lock& lock) {
  // Bounds the cost of a lost wake-up; every caller re-tests its condition.
  condition_.timed_wait(lock, boost::posix_time::milliseconds(1000));
}

template <class T, class Job, class Policy>
void WorkerThread<T, Job, Policy>::Report(const Job& job, const Error& error) {
  // A raising handler must not end the worker.
  try {
    job.ReportError(error);
  } catch (...) {
  }
}

}  // namespace detail
}  // namespace AOTL
