#pragma once

// The worker-thread policy the thread policies hand to their workers. Each
// worker builds one with itself and destroys it with itself; this one does
// nothing.

namespace AOTL {

struct DefaultWorkerThreadPolicy {};

}  // namespace AOTL
