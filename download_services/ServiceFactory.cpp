/*
 * Turns each creating call into a transfer object held by a shared_ptr to its interface. The
 * arguments first pass through a Request, which settles the proxy and converts the wide strings.
 * The Create template then builds a LonerService or a PooledService from it, and the constructor
 * overload is picked by the extra arguments: a body, a byte range or none. CreateLonerGet builds
 * its object by hand because its header lines come last. The operations share no data; the one
 * point a derived factory can change for all transfers is the default proxy.
 */
#include "download_services/ServiceFactory.h"

#include <boost/make_shared.hpp>

#include "download_services/detail/LonerService.h"
#include "download_services/detail/PooledService.h"
#include "download_services/detail/ServerConnection.h"
#include "tools/StringTools.h"

namespace hftp {

namespace {

// The result is not examined: a string that does not convert goes empty.
std::string Utf8(const std::wstring& text) {
  std::string converted;
  Tools::StringTools::WideToUtf8(text, converted);
  return converted;
}

// A request line holds ASCII only: the UTF-8 bytes of other characters go
// percent-encoded, everything else as it is.
std::string Utf8Url(const std::wstring& text) {
  // Indexed by one half of a byte at a time: é is C3 A9 in UTF-8, and C3 gives kHex[12] and
  // kHex[3], so the URL gets "%C3%A9".
  static const char kHex[] = "0123456789ABCDEF";
  const std::string utf8 = Utf8(text);
  std::string url;
  // A lower bound only: each escaped byte takes three characters, so the string may still grow.
  url.reserve(utf8.size());
  for (const char c : utf8) {
    // Where char is signed, bytes from 0x80 up are negative; without the cast they would pass the
    // test below and go out unescaped.
    const unsigned char byte = static_cast<unsigned char>(c);
    // A '%' is ASCII too, so an escape the caller already made, such as "%20", is not encoded
    // twice.
    if (byte < 0x80) {
      url += c;
    } else {
      url += '%';
      url += kHex[byte >> 4];
      url += kHex[byte & 0x0F];
    }
  }
  return url;
}

// What every creating operation turns its arguments into, in this order.
struct Request {
  Request(ServiceFactory& factory, const ProxyInfo* given, const std::wstring& wideUrl,
          const std::wstring& wideUser, const std::wstring& widePassword)
      : proxy(given ? *given : factory.GetDefaultProxy()),
        url(Utf8Url(wideUrl)),
        user(Utf8(wideUser)),
        password(Utf8(widePassword)) {}

  // Members are initialised in the order declared here, not in that of the initialiser list. The
  // proxy must stay first so that GetDefaultProxy runs before any conversion.
  ProxyInfo proxy;
  std::string url;
  std::string user;
  std::string password;
};

// A service of type S made from (URL, what comes between, observer, proxy,
// user, password, what comes after), in that order.
template <class S, class... Between>
boost::shared_ptr<IService> Create(const Request& r, boost::shared_ptr<IObserver> observer,
                                   const Between&... between) {
  // The pack is expanded between URL and observer, although Create takes it last so that its types
  // can be deduced. The shared_ptr is made from an S*, so it deletes the object as an S.
  return boost::shared_ptr<IService>(
      new S(r.url, between..., observer, r.proxy, r.user, r.password));
}

}  // namespace

boost::shared_ptr<IService> ServiceFactory::CreateLonerPostBytes(
    const std::wstring& url, const Bytes& body, boost::shared_ptr<IObserver> observer,
    const ProxyInfo* proxy, const std::wstring& user, const std::wstring& password) {
  // The temporary Request lives until the end of this full expression, so the references to its
  // strings hold throughout the constructor.
  return Create<detail::LonerService>(Request(*this, proxy, url, user, password), observer, body);
}

boost::shared_ptr<IService> ServiceFactory::CreateLonerPostString(
    const std::wstring& url, const std::string& body, boost::shared_ptr<IObserver> observer,
    const ProxyInfo* proxy, const std::wstring& user, const std::wstring& password) {
  return Create<detail::LonerService>(Request(*this, proxy, url, user, password), observer, body);
}

boost::shared_ptr<IService> ServiceFactory::CreateLonerRangeGet(
    const std::wstring& url, std::int64_t first, std::int64_t last,
    boost::shared_ptr<IObserver> observer, const ProxyInfo* proxy, const std::wstring& user,
    const std::wstring& password) {
  return Create<detail::LonerService>(Request(*this, proxy, url, user, password), observer, first,
                                      last);
}

boost::shared_ptr<IService> ServiceFactory::CreateLonerGet(
    const std::wstring& url, boost::shared_ptr<IObserver> observer, const ProxyInfo* proxy,
    const std::wstring& user, const std::wstring& password, const HeaderLines& headerLines) {
  // Create is not used here: it would put the lines before the observer, while this constructor
  // takes them after the password.
  const Request r(*this, proxy, url, user, password);
  detail::Service::HeaderLines lines;
  lines.reserve(headerLines.size());
  // One entry is pushed for each line given, so a line that does not convert leaves an empty entry
  // rather than shifting the others.
  for (const std::wstring& line : headerLines) lines.push_back(Utf8(line));
  return boost::shared_ptr<IService>(
      new detail::LonerService(r.url, observer, r.proxy, r.user, r.password, lines));
}

boost::shared_ptr<IService> ServiceFactory::CreatePooledPostBytes(
    const std::wstring& url, const Bytes& body, boost::shared_ptr<IObserver> observer,
    const ProxyInfo* proxy, const std::wstring& user, const std::wstring& password) {
  return Create<detail::PooledService>(Request(*this, proxy, url, user, password), observer, body);
}

boost::shared_ptr<IService> ServiceFactory::CreatePooledPostString(
    const std::wstring& url, const std::string& body, boost::shared_ptr<IObserver> observer,
    const ProxyInfo* proxy, const std::wstring& user, const std::wstring& password) {
  return Create<detail::PooledService>(Request(*this, proxy, url, user, password), observer, body);
}

boost::shared_ptr<IService> ServiceFactory::CreatePooledRangeGet(
    const std::wstring& url, std::int64_t first, std::int64_t last,
    boost::shared_ptr<IObserver> observer, const ProxyInfo* proxy, const std::wstring& user,
    const std::wstring& password) {
  return Create<detail::PooledService>(Request(*this, proxy, url, user, password), observer, first,
                                       last);
}

boost::shared_ptr<IService> ServiceFactory::CreatePooledGet(const std::wstring& url,
                                                            boost::shared_ptr<IObserver> observer,
                                                            const ProxyInfo* proxy,
                                                            const std::wstring& user,
                                                            const std::wstring& password) {
  // With an empty pack the constructor gets just URL, observer, proxy, user and password.
  return Create<detail::PooledService>(Request(*this, proxy, url, user, password), observer);
}

boost::shared_ptr<IServerConnection> ServiceFactory::CreateServerConnection() {
  return boost::make_shared<detail::ServerConnection>();
}

ProxyInfo ServiceFactory::GetDefaultProxy() { return ProxyInfo(); }

}  // namespace hftp
