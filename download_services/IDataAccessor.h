#pragma once
// The bytes and sizes of one notification. Valid only during the observer's
// Notify call: the data belongs to the transfer's receive buffer.

#include <cstdint>

namespace hftp {

class IDataAccessor {
 public:
  virtual ~IDataAccessor() {}
  // Number of bytes at GetData(); 0 for every notification but Data.
  virtual std::uint32_t GetSize() const = 0;
  // The block of body data; null for every notification but Data.
  virtual const char* GetData() const = 0;
  // Size of the whole resource as far as the reply told it; 0 until it did.
  virtual std::int64_t GetTotalSize() const = 0;
};

}  // namespace hftp
