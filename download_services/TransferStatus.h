#pragma once
// The status of one notification to an observer: how a transfer went, or
// that a block of data arrived. The values are fixed; callers store and
// compare them as numbers.

#include <cstdint>

namespace hftp {

enum TransferStatus : std::int32_t {
  Data = 0,              // a block of the reply body
  SizeKnown = 1,         // a size-only request was answered; the transfer has stopped
  Completed = 2,         // the reply, or the requested byte range, arrived in full
  Cancelled = 3,         // aborted, or the transfer was destroyed before it ended
  WriteAborted = 4,      // a callback refused data; never reaches an observer
  ConnectionFailed = 5,  // no connection, time-out, read or interface failure
  ProxyNotResolved = 6,  // the proxy's host name was not resolved
  AccessDenied = 7,      // remote access or login refused, certificate problems
  BadUrl = 8,            // malformed address, unsupported protocol, host not resolved
  TransferFailed = 9,    // incomplete: partial body, range error, too many redirects,
                         // send or receive failure
  HttpError = 10,        // a reply status of 400 or more but 404, a reply whose framing
                         // is invalid, or any other failure
  NotFound = 11,         // the reply status 404
};

}  // namespace hftp
