#pragma once
// Creates HTTP transfers from wide strings. Each creating operation takes
// the URL, the body or byte range where it has one, the observer, the proxy
// settings (null: the factory's default), a user name and a password, and
// returns the transfer's handle; the transfer starts by itself. Loner
// transfers run on a thread of their own, pooled ones on the shared worker.
// Operations may be called from any thread, also at once.

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "download_services/IObserver.h"
#include "download_services/IServerConnection.h"
#include "download_services/IService.h"
#include "download_services/ProxyInfo.h"

namespace hftp {

class IServiceFactory {
 public:
  typedef std::vector<std::uint8_t> Bytes;
  typedef std::vector<std::wstring> HeaderLines;

  virtual ~IServiceFactory() {}

  virtual boost::shared_ptr<IService> CreateLonerPostBytes(
      const std::wstring& url, const Bytes& body, boost::shared_ptr<IObserver> observer,
      const ProxyInfo* proxy, const std::wstring& user, const std::wstring& password) = 0;
  virtual boost::shared_ptr<IService> CreateLonerPostString(
      const std::wstring& url, const std::string& body, boost::shared_ptr<IObserver> observer,
      const ProxyInfo* proxy, const std::wstring& user, const std::wstring& password) = 0;
  virtual boost::shared_ptr<IService> CreateLonerRangeGet(const std::wstring& url,
                                                          std::int64_t first, std::int64_t last,
                                                          boost::shared_ptr<IObserver> observer,
                                                          const ProxyInfo* proxy,
                                                          const std::wstring& user,
                                                          const std::wstring& password) = 0;
  // The header lines are sent in this order.
  virtual boost::shared_ptr<IService> CreateLonerGet(
      const std::wstring& url, boost::shared_ptr<IObserver> observer, const ProxyInfo* proxy,
      const std::wstring& user, const std::wstring& password, const HeaderLines& headerLines) = 0;

  virtual boost::shared_ptr<IService> CreatePooledPostBytes(
      const std::wstring& url, const Bytes& body, boost::shared_ptr<IObserver> observer,
      const ProxyInfo* proxy, const std::wstring& user, const std::wstring& password) = 0;
  virtual boost::shared_ptr<IService> CreatePooledPostString(
      const std::wstring& url, const std::string& body, boost::shared_ptr<IObserver> observer,
      const ProxyInfo* proxy, const std::wstring& user, const std::wstring& password) = 0;
  virtual boost::shared_ptr<IService> CreatePooledRangeGet(const std::wstring& url,
                                                           std::int64_t first, std::int64_t last,
                                                           boost::shared_ptr<IObserver> observer,
                                                           const ProxyInfo* proxy,
                                                           const std::wstring& user,
                                                           const std::wstring& password) = 0;
  virtual boost::shared_ptr<IService> CreatePooledGet(const std::wstring& url,
                                                      boost::shared_ptr<IObserver> observer,
                                                      const ProxyInfo* proxy,
                                                      const std::wstring& user,
                                                      const std::wstring& password) = 0;

  // A new connection on every call.
  virtual boost::shared_ptr<IServerConnection> CreateServerConnection() = 0;
};

}  // namespace hftp
