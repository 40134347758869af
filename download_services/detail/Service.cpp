#include "download_services/detail/Service.h"

#include <boost/algorithm/string/predicate.hpp>

#include <atomic>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "download_services/DataChunk.h"
#include "download_services/detail/CurlGlobal.h"
#include "download_services/detail/StatusFromCurlCode.h"

namespace hftp {
namespace detail {

namespace {

// libcurl keeps only a pointer to a POST body, and an empty one still needs one.
const char kEmptyBody[] = "";

// A transfer that receives less than a byte a second for this long has stalled.
const long kStallBytesPerSecond = 1;
const long kStallSeconds = 60;
std::atomic<long> stallSeconds(kStallSeconds);

std::int64_t CheckedFirst(std::int64_t first, std::int64_t last) {
  if (first >= 0 && last >= 0 && first > last) throw std::invalid_argument("reversed byte range");
  return first;
}

}  // namespace

Service::Service(const std::string& url, boost::shared_ptr<IObserver> observer,
                 const ProxyInfo& proxy, const std::string& user, const std::string& password,
                 std::int64_t first, std::int64_t last)
    : observer_(std::move(observer)),
      proxy_(proxy),
      url_(url),
      user_(user),
      password_(password),
      rangeFrom_(CheckedFirst(first, last)),
      rangeTo_(last) {}

Service::Service(const std::string& url, boost::shared_ptr<IObserver> observer,
                 const ProxyInfo& proxy, const std::string& user, const std::string& password,
                 const HeaderLines& headerLines)
    : Service(url, std::move(observer), proxy, user, password, -1, -1) {
  Request request;
  for (const std::string& line : headerLines) {
    request.rangeInHeaders =
        request.rangeInHeaders || boost::algorithm::istarts_with(line, "Range:");
    curl_slist* head = headers_.release();
    curl_slist* list = curl_slist_append(head, line.c_str());
    headers_.reset(list ? list : head);
  }
  reader_ = ReplyReader(request);
  SetupCurl();
}

Service::Service(const std::string& url, std::int64_t first, std::int64_t last,
                 boost::shared_ptr<IObserver> observer, const ProxyInfo& proxy,
                 const std::string& user, const std::string& password)
    : Service(url, std::move(observer), proxy, user, password, first, last) {
  sizeOnly_ = first == 0 && last == 0;
  Request request;
  request.sizeOnly = sizeOnly_;
  request.ranged = !sizeOnly_ && (first >= 0 || last >= 0);
  request.first = first;
  request.last = last;
  reader_ = ReplyReader(request);
  SetupCurl();
}

Service::Service(const std::string& url, const std::string& body,
                 boost::shared_ptr<IObserver> observer, const ProxyInfo& proxy,
                 const std::string& user, const std::string& password)
    : Service(url, std::move(observer), proxy, user, password, -1, -1) {
  body_.assign(body.begin(), body.end());
  post_ = true;
  SetupCurl();
}

Service::Service(const std::string& url, const Bytes& body, boost::shared_ptr<IObserver> observer,
                 const ProxyInfo& proxy, const std::string& user, const std::string& password)
    : Service(url, std::move(observer), proxy, user, password, -1, -1) {
  body_ = body;
  post_ = true;
  SetupCurl();
}

Service::~Service() {
  stopped_ = true;
  if (!ended_) {
    try {
      NotifyEnd(Cancelled);
    } catch (...) {
      // The observer's failure has nowhere to go from here.
    }
  }
  headers_.reset();
  curl_.reset();
}

void Service::SetStallSecondsForTesting(long seconds) {
  stallSeconds = seconds > 0 ? seconds : kStallSeconds;
}

Service::StallLimit Service::GetStallLimit() const { return stallLimit_; }

void Service::SetupCurl() {
  stallLimit_ = {kStallBytesPerSecond, stallSeconds.load()};
  if (StartCurl()) curl_.reset(curl_easy_init());
  CURL* curl = curl_.get();
  if (!curl) return;
  if (!user_.empty()) userPassword_ = password_.empty() ? user_ : user_ + ":" + password_;

  // Results are ignored: an option that this libcurl build lacks changes nothing we rely on.
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, static_cast<void*>(this));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Service::WriteCallback);
  curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(-1));
  curl_easy_setopt(curl, CURLOPT_URL, url_.c_str());
  if (!proxy_.proxySwitch.empty()) {
    // An empty address turns every proxy off, the environment's too.
    curl_easy_setopt(curl, CURLOPT_PROXY, proxy_.proxyAddress.c_str());
    curl_easy_setopt(curl, CURLOPT_PROXYTYPE, static_cast<long>(proxy_.proxyType));
    // Even empty credentials would send a Proxy-Authorization header.
    if (!proxy_.proxyUserPassword.empty()) {
      curl_easy_setopt(curl, CURLOPT_PROXYUSERPWD, proxy_.proxyUserPassword.c_str());
    }
  }
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 1L);
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 0L);
  curl_easy_setopt(curl, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_IGNORED));
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_UNRESTRICTED_AUTH, 0L);
  curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);
  // Empty credentials would still send "Authorization: Basic Og==".
  if (!userPassword_.empty()) curl_easy_setopt(curl, CURLOPT_USERPWD, userPassword_.c_str());
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 0L);
  curl_easy_setopt(curl, CURLOPT_REFERER, static_cast<char*>(nullptr));
  curl_easy_setopt(curl, CURLOPT_AUTOREFERER, 0L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(curl, CURLOPT_CRLF, 0L);
  curl_easy_setopt(curl, CURLOPT_QUOTE, static_cast<curl_slist*>(nullptr));
  curl_easy_setopt(curl, CURLOPT_POSTQUOTE, static_cast<curl_slist*>(nullptr));
  curl_easy_setopt(curl, CURLOPT_PREQUOTE, static_cast<curl_slist*>(nullptr));
  curl_easy_setopt(curl, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_DEFAULT));
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMECONDITION, static_cast<long>(CURL_TIMECOND_NONE));
  curl_easy_setopt(curl, CURLOPT_TIMEVALUE, 0L);
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, static_cast<char*>(nullptr));
  curl_easy_setopt(curl, CURLOPT_HTTPPROXYTUNNEL, 0L);
  curl_easy_setopt(curl, CURLOPT_INTERFACE, static_cast<char*>(nullptr));
  curl_easy_setopt(curl, CURLOPT_KRBLEVEL, static_cast<char*>(nullptr));
  curl_easy_setopt(curl, CURLOPT_TELNETOPTIONS, static_cast<curl_slist*>(nullptr));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 0L);
  // No limit on the whole transfer, but one on a server that stops sending,
  // before the first byte as well as in mid-body.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, stallLimit_.bytesPerSecond);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, stallLimit_.seconds);
  // Releasing a transfer must not wait for a name lookup that hangs.
  curl_easy_setopt(curl, CURLOPT_QUICK_EXIT, 1L);
  // Every encoding libcurl can decode; without zlib that is "identity" alone.
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(curl, CURLOPT_IPRESOLVE, static_cast<long>(CURL_IPRESOLVE_WHATEVER));
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &Service::HeaderCallback);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, static_cast<void*>(this));
  curl_easy_setopt(curl, CURLOPT_MAXCONNECTS, 10L);
  SetRange();
  // Every data notification fits in one such buffer.
  curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, 4096L);
  if (post_) {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    const void* body = body_.empty() ? static_cast<const void*>(kEmptyBody) : body_.data();
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body_.size()));
  }
  if (headers_) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers_.get());
}

void Service::SetRange() {
  if (rangeFrom_ >= 0 || rangeTo_ >= 0) {
    rangeText_ = (rangeFrom_ >= 0 ? std::to_string(rangeFrom_) : std::string()) + "-" +
                 (rangeTo_ >= 0 ? std::to_string(rangeTo_) : std::string());
  }
  if (!sizeOnly_ && !rangeText_.empty()) {
    curl_easy_setopt(curl_.get(), CURLOPT_RANGE, rangeText_.c_str());
  }
}

void Service::Perform() {
  // Without a handle libcurl is not asked; its answer would be the same.
  OnDone(curl_ ? curl_easy_perform(curl_.get()) : CURLE_BAD_FUNCTION_ARGUMENT);
}

void Service::OnDone(CURLcode code) {
  stopped_ = true;
  if (ended_) return;
  const TransferStatus status = reader_.End(StatusFromCurlCode(code));
  if (status == WriteAborted) {
    ended_ = true;
    return;
  }
  NotifyEnd(status);
}

CURL* Service::GetCurl() { return curl_.get(); }

std::size_t Service::WriteCallback(char* data, std::size_t size, std::size_t count, void* self) {
  return static_cast<Service*>(self)->OnData(data, size * count);
}

std::size_t Service::HeaderCallback(char* line, std::size_t size, std::size_t count, void* self) {
  return static_cast<Service*>(self)->OnHeader(line, size * count);
}

std::size_t Service::OnData(const char* data, std::size_t bytes) {
  if (stopped_ || bytes == 0 || !observer_) return bytes;
  const ReplyReader::Part part = reader_.Body(bytes);
  if (part.pass == 0 && !part.cut) return bytes;
  std::uint32_t speed = 0;
  try {
    speed = observer_->GetMaxReceiveSpeed();
  } catch (...) {
    stopped_ = ended_ = true;
    return 0;
  }
  curl_easy_setopt(curl_.get(), CURLOPT_MAX_RECV_SPEED_LARGE, static_cast<curl_off_t>(speed));

  if (part.pass != 0) {
    bool more = false;
    try {
      const DataChunk chunk(data, static_cast<std::uint32_t>(part.pass), Data,
                            reader_.Current().total);
      more = observer_->Notify(&chunk, &chunk);
    } catch (...) {
      more = false;
    }
    if (!more) {
      stopped_ = ended_ = true;
      return 0;
    }
  }
  // Refusing the rest ends the transfer; OnDone then finds the body complete.
  if (part.cut) {
    stopped_ = true;
    return part.pass;
  }
  return bytes;
}

std::size_t Service::OnHeader(const char* text, std::size_t bytes) {
  if (stopped_) return bytes;
  const TransferStatus status = reader_.Read(std::string_view(text, bytes), View());
  if (status == Data) return bytes;
  EndFromCallback(status);
  return 0;
}

CurlView Service::View() const {
  CurlView view;
  curl_off_t length = -1;
  curl_easy_getinfo(curl_.get(), CURLINFO_RESPONSE_CODE, &view.code);
  curl_easy_getinfo(curl_.get(), CURLINFO_REDIRECT_COUNT, &view.redirects);
  curl_easy_getinfo(curl_.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  view.length = length;
  return view;
}

void Service::EndFromCallback(TransferStatus status) {
  stopped_ = true;
  if (ended_) return;
  try {
    NotifyEnd(status);
  } catch (...) {
    // Must not unwind through libcurl.
  }
}

void Service::NotifyEnd(TransferStatus status) {
  ended_ = true;
  if (!observer_) return;
  const DataChunk chunk(nullptr, 0, status, reader_.Current().total);
  observer_->Notify(&chunk, &chunk);
}

}  // namespace detail
}  // namespace hftp
