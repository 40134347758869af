#pragma once
// The handle owners in use: files and snapshots, shared files and volumes,
// processes and tokens, modules, registry keys and directory listings.
// Close failures are ignored by design: there is nobody to tell.

#include "tools/HandleHolder.h"

namespace Tools {

struct CloseHandleChecker {
  void operator()(BOOL) const {}
};
struct FreeLibraryChecker {
  void operator()(BOOL) const {}
};
struct RegCloseKeyChecker {
  void operator()(LONG) const {}
};
struct FindCloseChecker {
  void operator()(BOOL) const {}
};
struct OpenRegPolicy {};

namespace detail {
// Plain functions, so that their addresses are constants.
inline BOOL CloseHandleFn(HANDLE handle) { return ::CloseHandle(handle); }
inline BOOL FreeLibraryFn(HMODULE module) { return ::FreeLibrary(module); }
inline LONG RegCloseKeyFn(HKEY key) { return ::RegCloseKey(key); }
inline BOOL FindCloseFn(HANDLE handle) { return ::FindClose(handle); }

typedef BOOL (*CloseHandleType)(HANDLE);
typedef BOOL (*FreeLibraryType)(HMODULE);
typedef LONG (*RegCloseKeyType)(HKEY);

typedef QRV::HTL::HandlePolicy<HANDLE, -1, CloseHandleType, &CloseHandleFn, CloseHandleChecker,
                               QRV::HTL::Default::CreatePolicy>
    FilePolicy;
typedef QRV::HTL::HandlePolicy<HANDLE, 0, CloseHandleType, &CloseHandleFn, CloseHandleChecker,
                               QRV::HTL::Default::CreatePolicy>
    ProcessPolicy;
typedef QRV::HTL::HandlePolicy<HMODULE, 0, FreeLibraryType, &FreeLibraryFn, FreeLibraryChecker,
                               QRV::HTL::Default::CreatePolicy>
    ModulePolicy;
typedef QRV::HTL::HandlePolicy<HKEY, 0, RegCloseKeyType, &RegCloseKeyFn, RegCloseKeyChecker,
                               OpenRegPolicy>
    RegKeyPolicy;
typedef QRV::HTL::HandlePolicy<HANDLE, -1, CloseHandleType, &FindCloseFn, FindCloseChecker,
                               QRV::HTL::Default::CreatePolicy>
    FindPolicy;
}  // namespace detail

typedef QRV::HTL::Handle<detail::FilePolicy, QRV::HTL::Detail::Fast::Sole> FileHandle;
typedef QRV::HTL::Handle<detail::FilePolicy, QRV::HTL::Detail::Fast::Shared> SharedFileHandle;
typedef QRV::HTL::Handle<detail::ProcessPolicy, QRV::HTL::Detail::Fast::Sole> ProcessHandle;
typedef QRV::HTL::Handle<detail::ModulePolicy, QRV::HTL::Detail::Fast::Sole> ModuleHandle;
typedef QRV::HTL::Handle<detail::RegKeyPolicy, QRV::HTL::Detail::Fast::Shared> RegKeyHandle;
typedef QRV::HTL::Handle<detail::FindPolicy, QRV::HTL::Detail::Fast::Sole> FindHandle;

}  // namespace Tools
