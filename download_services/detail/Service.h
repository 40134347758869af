#pragma once
// One HTTP transfer on one libcurl easy handle: a GET (optionally with extra
// request headers), a GET of a byte range or of the resource's size alone,
// or a POST of bytes. It is configured completely by its constructor and
// runs either by Perform (blocking) or on a multi handle that drives
// GetCurl() and hands the result to OnDone.
//
// Its observer hears, in order: Data notifications for the reply body (at
// most 4096 bytes each), then exactly one end notification, unless it
// refused a block, after which it hears nothing. The end comes from the
// reading of the replies (ReplyReader.h: a reply status, invalid framing,
// the range and size rules), from OnDone (libcurl's result as the reader
// judges it; a server that stops sending fails as a time-out), or, when
// none came before, from the destructor (Cancelled). Exceptions that the
// observer throws never cross libcurl or the destructor: from a callback
// they count as a refusal (data) or are dropped (end); from OnDone they
// propagate.
//
// Every operation, libcurl's callbacks included, must run on one thread;
// the Service holds no lock.

#include <curl/curl.h>

#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "download_services/IObserver.h"
#include "download_services/IService.h"
#include "download_services/ProxyInfo.h"
#include "download_services/TransferStatus.h"
#include "download_services/detail/ReplyReader.h"

namespace hftp {
namespace detail {

class Service : public IService, private boost::noncopyable {
 public:
  typedef std::vector<std::string> HeaderLines;
  typedef std::vector<std::uint8_t> Bytes;

  // GET; the header lines are sent in this order after libcurl's own. The
  // user and password go out as Basic credentials when the user is not
  // empty, the user alone when the password is.
  Service(const std::string& url, boost::shared_ptr<IObserver> observer, const ProxyInfo& proxy,
          const std::string& user, const std::string& password,
          const HeaderLines& headerLines = HeaderLines());
  // GET of the bytes first..last. A negative bound is not given: (100, -1)
  // asks from byte 100 to the end, (-1, 500) for the last 500 bytes, (-1, -1)
  // for the whole body. (0, 0) asks for the size alone: no range is sent and
  // the size of the final reply, once its headers are in, ends the transfer
  // with SizeKnown. A range must be answered with a 206 of one part whose
  // Content-Range covers it (for (0, -1) any 2xx will do), else the transfer
  // ends with TransferFailed. Throws std::invalid_argument when
  // first > last >= 0.
  Service(const std::string& url, std::int64_t first, std::int64_t last,
          boost::shared_ptr<IObserver> observer, const ProxyInfo& proxy, const std::string& user,
          const std::string& password);
  // POST of the body's bytes, NULs included; an empty body is an empty POST.
  Service(const std::string& url, const std::string& body, boost::shared_ptr<IObserver> observer,
          const ProxyInfo& proxy, const std::string& user, const std::string& password);
  Service(const std::string& url, const Bytes& body, boost::shared_ptr<IObserver> observer,
          const ProxyInfo& proxy, const std::string& user, const std::string& password);
  ~Service() override;

  // Runs the whole transfer, then OnDone.
  void Perform();
  // Ends the transfer with libcurl's result.
  void OnDone(CURLcode code);
  // Null when libcurl could not make one; the transfer then never runs.
  CURL* GetCurl();

  // A transfer fails as stalled once it has received less than
  // bytesPerSecond for seconds on end.
  struct StallLimit {
    long bytesPerSecond;
    long seconds;
  };
  // The limit this transfer handed to libcurl.
  StallLimit GetStallLimit() const;
  // Transfers made from now on stall after this many seconds (60; 0 or
  // less restores it).
  static void SetStallSecondsForTesting(long seconds);

 private:
  struct EasyCleanup {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
  };
  struct ListFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
  };

  Service(const std::string& url, boost::shared_ptr<IObserver> observer, const ProxyInfo& proxy,
          const std::string& user, const std::string& password, std::int64_t first,
          std::int64_t last);

  void SetupCurl();
  void SetRange();

  static std::size_t WriteCallback(char* data, std::size_t size, std::size_t count, void* self);
  static std::size_t HeaderCallback(char* line, std::size_t size, std::size_t count, void* self);
  std::size_t OnData(const char* data, std::size_t bytes);
  std::size_t OnHeader(const char* line, std::size_t bytes);
  // What libcurl knows of the reply whose headers are arriving.
  CurlView View() const;

  // Ends the transfer for the observer from inside a libcurl callback.
  void EndFromCallback(TransferStatus status);
  void NotifyEnd(TransferStatus status);

  std::unique_ptr<CURL, EasyCleanup> curl_;
  boost::shared_ptr<IObserver> observer_;
  ProxyInfo proxy_;
  std::string url_;
  std::string userPassword_;
  std::string user_;
  std::string password_;
  std::int64_t rangeFrom_;
  std::int64_t rangeTo_;
  std::string rangeText_;
  Bytes body_;
  bool post_ = false;
  bool sizeOnly_ = false;
  ReplyReader reader_{Request()};
  bool stopped_ = false;  // later headers and data are dropped
  bool ended_ = false;    // the observer has had its last notification
  StallLimit stallLimit_ = {0, 0};
  std::unique_ptr<curl_slist, ListFree> headers_;
};

}  // namespace detail
}  // namespace hftp
