// The library's entry: the C runtime's own, and after it, on an unload by
// FreeLibrary, the release of what the statically linked runtime and
// Boost.Thread keep for the whole process.
//
// Called one at a time, as the installer calls them, the exports join the
// threads they started before they return, and a transfer that leaves
// libcurl's resolver thread running pins the module, which FreeLibrary then
// never unloads: when it does, no code of ours runs on any thread. The
// release comes after the runtime's own end, module destructors included,
// because nothing may throw after __freeres: it frees the exception pool
// but leaves the pool's free list pointing into it.

#include <windows.h>

#include <boost/thread/detail/tss_hooks.hpp>

extern "C" BOOL WINAPI DllMainCRTStartup(HANDLE module, DWORD reason, LPVOID reserved);

namespace __gnu_cxx {
// libstdc++'s release of its emergency exception pool.
void __freeres() noexcept;
}  // namespace __gnu_cxx

// Our winpthreads' release of the mutexes in this module's static storage
// (scripts/patches/), which libgcc and libstdc++ never destroy.
extern "C" void _pthread_free_static_mutexes();

extern "C" BOOL WINAPI ArdentwickEntry(HANDLE module, DWORD reason, LPVOID reserved) {
  const BOOL result = DllMainCRTStartup(module, reason, reserved);
  // At the process's end (reserved set) the system takes everything back,
  // and other threads may still be stopped anywhere.
  if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
    __gnu_cxx::__freeres();
    _pthread_free_static_mutexes();
    // Boost.Thread's TLS slot: its hooks for MinGW never end the process part.
    boost::on_process_exit();
  }
  return result;
}
