#pragma once
// Ends the download library's process-wide objects, in their one order: the
// services manager (its pump and the pool, which lives on the shared
// worker), then the shared worker, then libcurl's global state. The next
// transfer builds all three afresh.
//
// Call it once every transfer and server connection has been released, from
// any thread but the shared worker and the pump, and never from a module's
// initialisers or destructors: libcurl must not stop under the loader lock.

namespace hftp {

void EndDownloads();

}  // namespace hftp
