#pragma once
// The caller's handle of one transfer, held by a boost::shared_ptr.
// Releasing the last reference:
// - of a pooled transfer that still runs cancels it: its observer hears
//   Cancelled before the release returns; after its end nothing more comes;
// - of a loner transfer never cancels it: the release waits until the
//   transfer has ended and its thread is joined;
// - may happen on any thread, but never inside a notification of the same
//   transfer.

namespace hftp {

class IService {
 public:
  virtual ~IService() {}
  // Returns when the transfer has ended; here at once.
  virtual void WaitForCompletion() {}
};

}  // namespace hftp
