#pragma once
// One notification, built on the stack of the transfer and handed to the
// observer through both of its interfaces. It owns nothing.

#include <cstdint>

#include "download_services/IDataAccessor.h"
#include "download_services/IDownloadStatus.h"

namespace hftp {

class DataChunk final : public IDataAccessor, public IDownloadStatus {
 public:
  DataChunk(const char* data, std::uint32_t size, TransferStatus status, std::int64_t totalSize)
      : data_(data), size_(size), status_(status), totalSize_(totalSize) {}

  std::uint32_t GetSize() const override { return size_; }
  const char* GetData() const override { return data_; }
  std::int64_t GetTotalSize() const override { return totalSize_; }
  TransferStatus GetStatus() const override { return status_; }

 private:
  const char* data_;
  std::uint32_t size_;
  TransferStatus status_;
  std::int64_t totalSize_;
};

}  // namespace hftp
