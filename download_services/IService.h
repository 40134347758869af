#pragma once
// The caller's handle of one transfer, held by a boost::shared_ptr;
// releasing the last reference ends the transfer.

namespace hftp {

class IService {
 public:
  virtual ~IService() {}
  // Returns when the transfer has ended; here at once.
  virtual void WaitForCompletion() {}
};

}  // namespace hftp
