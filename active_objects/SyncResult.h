#pragma once

// The outcome of one synchronous call: a result, a failure or a cancel.
//
// The calling thread waits on the record without a time limit; the worker
// completes it once, from the job's call or from one of its handlers, and
// every waiter wakes. The caller and the job's handlers share the record
// (a shared pointer each), so a handler that completes it never outlives it.
// A failure comes back as a std::exception carrying the original message;
// its type is not kept.

#include "active_objects/CallError.h"

#include <boost/bind/bind.hpp>
#include <boost/function.hpp>
#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/thread/condition_variable.hpp>
#include <boost/thread/lock_types.hpp>
#include <boost/thread/mutex.hpp>

#include <exception>
#include <string>

namespace AOTL {
namespace detail {

// What a record of any result type holds; a failure wins over a cancel,
// which wins over a result.
template <class E>
class SyncState : private boost::noncopyable {
 public:
  typedef E Error;

  void SetException(const E& error) {
    Lock lock(mutex_);
    message_ = error.what();
    failed_ = true;
    CompleteLocked();
  }

  void Cancel() {
    Lock lock(mutex_);
    cancelled_ = true;
    CompleteLocked();
  }

 protected:
  typedef boost::unique_lock<boost::mutex> Lock;

  SyncState() : done_(false), failed_(false), cancelled_(false) {}

  // Waits for completion; raises the failure, if there was one.
  bool WaitCancelled(Lock& lock) {
    while (!done_) condition_.wait(lock);
    if (failed_) throw CallError(message_);
    return cancelled_;
  }

  void CompleteLocked() {
    done_ = true;
    condition_.notify_all();
  }

  boost::mutex mutex_;

 private:
  boost::condition_variable condition_;
  std::string message_;
  bool done_;
  bool failed_;
  bool cancelled_;
};

template <class R, class E = std::exception>
class SyncResult : public SyncState<E> {
 public:
  SyncResult() : result_() {}

  void SetResult(const R& result) {
    typename SyncState<E>::Lock lock(this->mutex_);
    result_ = result;
    this->CompleteLocked();
  }

  // The result; R() when the call was cancelled.
  R Wait() {
    typename SyncState<E>::Lock lock(this->mutex_);
    return this->WaitCancelled(lock) ? R() : result_;
  }

 private:
  R result_;
};

template <class E>
class SyncResult<void, E> : public SyncState<E> {
 public:
  void SetResult() {
    typename SyncState<E>::Lock lock(this->mutex_);
    this->CompleteLocked();
  }

  // Returns alike for a completed and for a cancelled call.
  void Wait() {
    typename SyncState<E>::Lock lock(this->mutex_);
    this->WaitCancelled(lock);
  }
};

// Handlers of a job bound to a shared record.
template <class R, class E>
boost::function<void(const R&)> ResultSetter(const boost::shared_ptr<SyncResult<R, E> >& record) {
  return boost::bind(&SyncResult<R, E>::SetResult, record, boost::placeholders::_1);
}

template <class E>
boost::function<void()> ResultSetter(const boost::shared_ptr<SyncResult<void, E> >& record) {
  return boost::bind(&SyncResult<void, E>::SetResult, record);
}

template <class R, class E>
boost::function<void(const E&)> ErrorSetter(const boost::shared_ptr<SyncResult<R, E> >& record) {
  return boost::bind(&SyncState<E>::SetException, record, boost::placeholders::_1);
}

template <class R, class E>
boost::function<void()> CancelSetter(const boost::shared_ptr<SyncResult<R, E> >& record) {
  return boost::bind(&SyncState<E>::Cancel, record);
}

}  // namespace detail
}  // namespace AOTL
