#include "download_services/detail/StatusFromCurlCode.h"

#include <cstddef>

namespace hftp {
namespace detail {

namespace {

struct CodeStatus {
  int code;
  TransferStatus status;
};

// By number, not by libcurl's names: the number is what a transfer returns,
// and the names of several codes differ between libcurl's headers.
const CodeStatus kTable[] = {
    {0, Completed},
    {42, Cancelled},  // aborted by callback
    {23, WriteAborted},
    // connection, time-outs, libcurl's HTTP-error result, read and interface failures
    {7, ConnectionFailed},   // could not connect
    {10, ConnectionFailed},  // FTP accept failed
    {12, ConnectionFailed},  // FTP accept time-out
    {15, ConnectionFailed},  // FTP cannot get host
    {19, ConnectionFailed},  // FTP could not retrieve the file
    {22, ConnectionFailed},  // HTTP returned error
    {26, ConnectionFailed},  // read error
    {28, ConnectionFailed},  // operation timed out
    {30, ConnectionFailed},  // FTP PORT failed
    {45, ConnectionFailed},  // interface failed
    {97, ConnectionFailed},  // proxy handshake
    {99, ConnectionFailed},  // unrecoverable poll
    {5, ProxyNotResolved},
    // access and login refused, certificate problems
    {9, AccessDenied},   // remote access denied
    {11, AccessDenied},  // FTP weird PASS reply
    {13, AccessDenied},  // FTP weird PASV reply
    {46, AccessDenied},  // obsolete, formerly bad password
    {58, AccessDenied},  // local certificate problem
    {59, AccessDenied},  // cipher
    {60, AccessDenied},  // peer failed verification
    {67, AccessDenied},  // login denied
    // unsupported protocol, malformed address, host name not resolved
    {1, BadUrl},   // unsupported protocol
    {3, BadUrl},   // malformed URL
    {4, BadUrl},   // not built in
    {6, BadUrl},   // could not resolve host
    {24, BadUrl},  // obsolete
    {34, BadUrl},  // HTTP POST error
    // partial file, range and resume errors, too many redirects, send and receive failures
    {18, TransferFailed},  // partial file
    {20, TransferFailed},  // obsolete
    {29, TransferFailed},  // obsolete
    {31, TransferFailed},  // FTP cannot use REST
    {32, TransferFailed},  // obsolete
    {33, TransferFailed},  // range error
    {36, TransferFailed},  // bad download resume
    {37, TransferFailed},  // file could not be read
    {47, TransferFailed},  // too many redirects
    {55, TransferFailed},  // send error
    {56, TransferFailed},  // receive error
    {65, TransferFailed},  // send failed, rewind needed
};

}  // namespace

TransferStatus StatusFromCurlCode(CURLcode code) {
  for (const CodeStatus& entry : kTable) {
    if (entry.code == static_cast<int>(code)) return entry.status;
  }
  return HttpError;
}

}  // namespace detail
}  // namespace hftp
