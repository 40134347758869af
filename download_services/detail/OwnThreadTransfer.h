#pragma once
// A transfer on a worker thread of its own.
//
// The worker starts before the transfer is built on it and is stopped and
// joined when this object goes, after the transfer has been destroyed
// there. Jobs run in the order posted, so destroying the object from
// another thread while a posted Perform runs returns only once it has
// ended. Destroyed on its own worker (from a notification), the object
// leaves the running job to finish and the thread to end by itself. A
// failure of the transfer's constructor reaches the creator as a
// std::exception, after the worker has been joined.

#include <exception>

#include "active_objects/DefaultWorkerThreadPolicy.h"
#include "active_objects/OwnThread.h"
#include "download_services/detail/Transfer.h"

namespace hftp {
namespace detail {

typedef AOTL::OwnThread<Service, std::exception, AOTL::DefaultWorkerThreadPolicy> OwnTransferThread;

typedef Transfer<OwnTransferThread> OwnThreadTransfer;

}  // namespace detail
}  // namespace hftp
