#pragma once
// The status of one notification.

#include "download_services/TransferStatus.h"

namespace hftp {

class IDownloadStatus {
 public:
  virtual ~IDownloadStatus() {}
  virtual TransferStatus GetStatus() const = 0;
};

}  // namespace hftp
