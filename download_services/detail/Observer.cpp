#include "download_services/detail/Observer.h"

#include <boost/thread/lock_guard.hpp>

#include <string>

#include "download_services/detail/PooledService.h"

namespace hftp {
namespace detail {

Observer::Observer(std::int32_t context, const IServerConnection::Callback& callback)
    : callback_(callback), context_(context), service_(nullptr), ended_(false) {}

bool Observer::Notify(const IDataAccessor* data, const IDownloadStatus* status) {
  const TransferStatus value = status->GetStatus();
  if (value == Data) {
    // Grows geometrically, as vectors do.
    const std::uint8_t* const bytes = reinterpret_cast<const std::uint8_t*>(data->GetData());
    body_.insert(body_.end(), bytes, bytes + data->GetSize());
    return true;
  }
  if (value == Completed) {
    callback_(context_, value, std::string(body_.begin(), body_.end()));
  } else {
    body_.clear();
    callback_(context_, value, std::string());
  }
  PostRelease(End());
  return value == Completed;
}

void Observer::HandOver(PooledService* service) {
  bool ended = false;
  {
    boost::lock_guard<boost::mutex> lock(mutex_);
    ended = ended_;
    if (!ended) service_ = service;
  }
  if (ended) PostRelease(service);
}

PooledService* Observer::End() {
  boost::lock_guard<boost::mutex> lock(mutex_);
  ended_ = true;
  PooledService* const service = service_;
  service_ = nullptr;
  return service;
}

void Observer::PostRelease(PooledService* service) {
  if (!service) return;
  // The job owns the service; it never runs only if the worker is destroyed
  // first, which the service's own use of the worker rules out.
  worker_.Post(SharedTransferThread::Job(
      nullptr, [service] { delete service; }, SharedTransferThread::Job::ErrorHandler(),
      SharedTransferThread::Job::CancelHandler()));
}

}  // namespace detail
}  // namespace hftp
