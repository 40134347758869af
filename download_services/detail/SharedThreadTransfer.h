#pragma once
// A transfer on the process-wide shared worker, which also runs the pool and
// every other pooled transfer.
//
// The transfer is built, called and destroyed on that worker; the
// constructor and the destructor wait for it unless they run there already,
// in which case they act at once. Calls of one object run in the order
// posted, interleaved with the jobs of every other object of the worker.
// CallAsync always posts, so it runs in a later job; a posted call that
// finds the transfer destroyed is dropped. A failure of the transfer's
// constructor reaches the creator as a std::exception.

#include <exception>

#include "active_objects/DefaultWorkerThreadPolicy.h"
#include "active_objects/SharedThread.h"
#include "download_services/detail/Transfer.h"

namespace hftp {
namespace detail {

// The family of objects that share the one worker: the pool and the pooled
// transfers.
typedef AOTL::SharedThread<Service, std::exception, AOTL::DefaultWorkerThreadPolicy>
    SharedTransferThread;

typedef Transfer<SharedTransferThread> SharedThreadTransfer;

}  // namespace detail
}  // namespace hftp
