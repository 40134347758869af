#pragma once
// libcurl's global start-up, made on first use rather than among a module's
// initialisers: curl_global_init starts Winsock and may load further DLLs,
// which must not happen under the loader lock.
//
// StartCurl may be called from any thread and any number of times; the
// first call starts libcurl, later ones find it started. EndCurl shuts it
// down when it was started (EndDownloads calls it once no transfer is left),
// and the next StartCurl starts it again.

namespace hftp {
namespace detail {

// Whether libcurl is started.
bool StartCurl();
void EndCurl();

}  // namespace detail
}  // namespace hftp
