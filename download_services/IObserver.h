#pragma once
// Receives the notifications of one transfer, on the thread that runs the
// transfer; calls for one transfer never overlap. A transfer sends any
// number of Data notifications, then at most one end notification
// (SizeKnown, Completed, Cancelled, or ConnectionFailed to NotFound). An
// observer that refuses data hears nothing more of that transfer.

#include <cstdint>

#include "download_services/IDataAccessor.h"
#include "download_services/IDownloadStatus.h"

namespace hftp {

class IObserver {
 public:
  virtual ~IObserver() {}

  // Both arguments view the same chunk, valid during the call only. For
  // Data, false stops the transfer at once; otherwise the result is ignored.
  virtual bool Notify(const IDataAccessor* data, const IDownloadStatus* status) = 0;

  // Bytes per second; asked before every block of data is passed on.
  virtual std::uint32_t GetMaxReceiveSpeed() { return 0xFFFFFFFFu; }
  // Never asked by the library.
  virtual std::uint32_t GetMaxSendSpeed() { return 0xFFFFFFFFu; }
};

}  // namespace hftp
