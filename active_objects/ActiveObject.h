#pragma once

// An object confined to one worker thread, chosen by the thread policy.
//
// The object is built, called and destroyed on the worker only. Call runs a
// member there and waits for its result; CallAsync posts it and returns.
// Calls of one active object run in the order posted. Made on the worker
// itself, Call, the construction and the destruction run at once instead of
// posting (they would wait for themselves); CallAsync always posts.
//
// Posted calls hold only a weak reference, taken from one that is set
// before the constructor returns and never written again. The destruction
// runs after every call posted before it; a call that runs after it finds
// the object gone: CallAsync is dropped, Call returns as cancelled (void, or
// a value-initialised result such as a null pointer). A failure reaches the
// caller of Call, and of the constructor, as a std::exception with the
// original message; on the worker itself it passes as raised.
//
// One owner constructs and destroys; other threads may call meanwhile, but
// must be done before the destructor returns.

#include "active_objects/ActiveJob.h"
#include "active_objects/DisposedException.h"
#include "active_objects/HlpCall.h"
#include "active_objects/SyncResult.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>
#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/throw_exception.hpp>
#include <boost/weak_ptr.hpp>

#include <functional>
#include <type_traits>

namespace AOTL {
namespace detail {

// The target of a posted call, or boost::disposed_exception when it is gone.
template <class T>
boost::shared_ptr<T> LockTarget(const boost::weak_ptr<T>& target) {
  boost::shared_ptr<T> locked = target.lock();
  if (!locked) boost::throw_exception(boost::disposed_exception());
  return locked;
}

// A member call of T (a member pointer, or a callable taking T&) and what it
// returns.
template <class T, class F>
struct MemberResult {
  typedef typename std::decay<typename std::invoke_result<const F&, T&>::type>::type type;
};

template <class T, class ThreadPolicy>
class ActiveObject : private boost::noncopyable {
 public:
  typedef typename ThreadPolicy::Job Job;
  typedef typename Job::Error Error;

  // Builds T from copies of the arguments, on the worker.
  template <class... Args>
  explicit ActiveObject(Args... args) : target_(0) {
    CreateObject(args...);
  }

  ~ActiveObject() {
    try {
      DestroyObject();
    } catch (...) {
      // T's destructor failed; there is nobody left to tell.
    }
  }

  template <class F>
  typename MemberResult<T, F>::type Call(F member) {
    typedef typename MemberResult<T, F>::type R;
    if (policy_.IsWorkerThread()) {
      boost::shared_ptr<T> object = object_;
      if (!object) return R();
      return std::invoke(member, *object);
    }

    boost::shared_ptr<SyncResult<R, Error> > record = boost::make_shared<SyncResult<R, Error> >();
    const boost::weak_ptr<T> weak = weak_;
    policy_.Post(
        Job(target_,
            MakeHlpCall<R>([weak, member]() -> R { return std::invoke(member, *LockTarget(weak)); },
                           ResultSetter(record)),
            ErrorSetter(record), CancelSetter(record)));
    return record->Wait();
  }

  template <class F>
  void CallAsync(F member) {
    const boost::weak_ptr<T> weak = weak_;
    policy_.Post(Job(
        target_, [weak, member] { (void)std::invoke(member, *LockTarget(weak)); },
        typename Job::ErrorHandler(), typename Job::CancelHandler()));
  }

  boost::weak_ptr<T> GetWeakPtr() const { return weak_; }
  bool IsWorkerThread() const { return policy_.IsWorkerThread(); }

 private:
  template <class... Args>
  void CreateObject(Args&... args) {
    if (policy_.IsWorkerThread()) {
      SetObject(boost::make_shared<T>(args...));
      return;
    }

    // The job refers to the arguments: this thread waits until it has run.
    boost::shared_ptr<SyncResult<void, Error> > record =
        boost::make_shared<SyncResult<void, Error> >();
    policy_.Post(
        Job(0,
            MakeHlpCall<void>([this, &args...] { SetObject(boost::make_shared<T>(args...)); },
                              ResultSetter(record)),
            ErrorSetter(record), CancelSetter(record)));
    record->Wait();
    // The worker dropped the creation unrun.
    if (!object_) boost::throw_exception(boost::disposed_exception());
  }

  void SetObject(const boost::shared_ptr<T>& object) {
    object_ = object;
    weak_ = object;
    target_ = object.get();
  }

  void DestroyObject() {
    if (policy_.IsWorkerThread()) {
      ResetObject();
      return;
    }

    // A destruction the worker drops leaves T to the members' destruction.
    boost::shared_ptr<SyncResult<void, Error> > record =
        boost::make_shared<SyncResult<void, Error> >();
    policy_.Post(
        Job(target_,
            MakeHlpCall<void>(boost::bind(&ActiveObject::ResetObject, this), ResultSetter(record)),
            ErrorSetter(record), CancelSetter(record)));
    record->Wait();
  }

  void ResetObject() { object_.reset(); }

  ThreadPolicy policy_;
  // Touched on the worker only, but by the constructor after its wait.
  boost::shared_ptr<T> object_;
  // Set with object_, before the constructor returns; read by any thread.
  boost::weak_ptr<T> weak_;
  const void* target_;
};

}  // namespace detail
}  // namespace AOTL
