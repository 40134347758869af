#pragma once
// The caller's handle of one transfer, held by a boost::shared_ptr. The
// contract of every transfer, stated here once; detail/PooledService.h and
// detail/LonerService.h say only how they keep it.
//
// - Notifications: all of one transfer's arrive on the thread that runs it,
//   one at a time (IObserver.h): the shared worker for a pooled transfer,
//   the transfer's own thread for a loner.
// - Waiting (WaitForCompletion):
//   - a pooled handle returns at once; its end is the observer's end
//     notification;
//   - a loner's returns once the transfer has ended and its last
//     notification has been delivered; called from one of its own
//     notifications, it returns at once.
// - Releasing the last reference:
//   - of a pooled transfer that still runs cancels it: its observer hears
//     Cancelled before the release returns; after its end nothing more
//     comes. It may happen on any thread, the shared worker included, but
//     never inside a notification of the same transfer;
//   - of a loner transfer never cancels it: the release waits until the
//     transfer has ended and its thread is joined. Released from one of its
//     own notifications, it returns at once and the thread ends by itself
//     after the transfer. Only the observer can stop a loner early, by
//     refusing a block.

namespace hftp {

class IService {
 public:
  virtual ~IService() {}
  // See "Waiting" above; the default returns at once.
  virtual void WaitForCompletion() {}
};

}  // namespace hftp
