#pragma once

// The call of a synchronous job: runs the work, then hands its result to the
// setter that completes the caller's record. When the work raises, the
// setter does not run and the failure leaves for the worker, which reports
// it to the job's error handler. Runs wherever the job runs.

#include <boost/function.hpp>

namespace AOTL {
namespace detail {

template <class R>
class HlpCall {
 public:
  typedef boost::function<R()> Call;
  typedef boost::function<void(const R&)> Setter;

  HlpCall(const Call& call, const Setter& setter) : call_(call), setter_(setter) {}

  void operator()() const { setter_(call_()); }

 private:
  Call call_;
  Setter setter_;
};

template <>
class HlpCall<void> {
 public:
  typedef boost::function<void()> Call;
  typedef boost::function<void()> Setter;

  HlpCall(const Call& call, const Setter& setter) : call_(call), setter_(setter) {}

  void operator()() const {
    call_();
    setter_();
  }

 private:
  Call call_;
  Setter setter_;
};

template <class R, class C, class S>
HlpCall<R> MakeHlpCall(const C& call, const S& setter) {
  return HlpCall<R>(call, setter);
}

}  // namespace detail
}  // namespace AOTL
