#pragma once
// The factory of the download library. It holds no state. URLs, user names,
// passwords and header lines go to the transfer as UTF-8 (a string that
// does not convert goes as an empty one), the URL's non-ASCII bytes
// percent-encoded; bodies go unchanged. When the
// caller gives no proxy settings, GetDefaultProxy supplies them, asked once
// per call and before anything is converted; a derived factory overrides it.

#include "download_services/IServiceFactory.h"

namespace hftp {

class ServiceFactory : public IServiceFactory {
 public:
  boost::shared_ptr<IService> CreateLonerPostBytes(const std::wstring& url, const Bytes& body,
                                                   boost::shared_ptr<IObserver> observer,
                                                   const ProxyInfo* proxy, const std::wstring& user,
                                                   const std::wstring& password) override;
  boost::shared_ptr<IService> CreateLonerPostString(
      const std::wstring& url, const std::string& body, boost::shared_ptr<IObserver> observer,
      const ProxyInfo* proxy, const std::wstring& user, const std::wstring& password) override;
  boost::shared_ptr<IService> CreateLonerRangeGet(const std::wstring& url, std::int64_t first,
                                                  std::int64_t last,
                                                  boost::shared_ptr<IObserver> observer,
                                                  const ProxyInfo* proxy, const std::wstring& user,
                                                  const std::wstring& password) override;
  boost::shared_ptr<IService> CreateLonerGet(const std::wstring& url,
                                             boost::shared_ptr<IObserver> observer,
                                             const ProxyInfo* proxy, const std::wstring& user,
                                             const std::wstring& password,
                                             const HeaderLines& headerLines) override;

  boost::shared_ptr<IService> CreatePooledPostBytes(const std::wstring& url, const Bytes& body,
                                                    boost::shared_ptr<IObserver> observer,
                                                    const ProxyInfo* proxy,
                                                    const std::wstring& user,
                                                    const std::wstring& password) override;
  boost::shared_ptr<IService> CreatePooledPostString(
      const std::wstring& url, const std::string& body, boost::shared_ptr<IObserver> observer,
      const ProxyInfo* proxy, const std::wstring& user, const std::wstring& password) override;
  boost::shared_ptr<IService> CreatePooledRangeGet(const std::wstring& url, std::int64_t first,
                                                   std::int64_t last,
                                                   boost::shared_ptr<IObserver> observer,
                                                   const ProxyInfo* proxy, const std::wstring& user,
                                                   const std::wstring& password) override;
  boost::shared_ptr<IService> CreatePooledGet(const std::wstring& url,
                                              boost::shared_ptr<IObserver> observer,
                                              const ProxyInfo* proxy, const std::wstring& user,
                                              const std::wstring& password) override;

  boost::shared_ptr<IServerConnection> CreateServerConnection() override;

  // The settings of a transfer whose caller gives none; here no proxy, so
  // libcurl takes one from the environment.
  virtual ProxyInfo GetDefaultProxy();
};

}  // namespace hftp
