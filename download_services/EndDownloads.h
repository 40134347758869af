#pragma once
// Ends the download library's process-wide objects, in their one order: the
// services manager (its pump and the pool, which lives on the shared
// worker), then the shared worker. The next transfer builds both afresh.
//
// Call it once every transfer and server connection has been released, from
// any thread but the shared worker and the pump.

namespace hftp {

void EndDownloads();

}  // namespace hftp
