#include "tools/OsVersion.h"

#include "tools/HandleTypes.h"

#include <windows.h>

#include <boost/format.hpp>

namespace Tools {
namespace SystemTools {

namespace {

bool ReadVersion(OSVERSIONINFOW& info) {
  ZeroMemory(&info, sizeof(info));
  info.dwOSVersionInfoSize = sizeof(info);
  return ::GetVersionExW(&info) != FALSE;
}

bool ReadVersion(OSVERSIONINFOEXW& info) {
  ZeroMemory(&info, sizeof(info));
  info.dwOSVersionInfoSize = sizeof(info);
  return ::GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info)) != FALSE;
}

template <class Function>
Function LookUp(HMODULE module, const char* name) {
  // The cast from FARPROC is the documented way to call what it finds.
  return module
             ? reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name)))
             : nullptr;
}

struct Edition {
  unsigned long type;
  const wchar_t* name;
};

const Edition editions[] = {
    {1, L"Ultimate Edition"},
    {2, L"Home Basic Edition"},
    {3, L"Home Premium Edition"},
    {4, L"Enterprise Edition"},
    {6, L"Business Edition"},
    {7, L"Standard Edition"},
    {8, L"Datacenter Edition"},
    {9, L"Small Business Server"},
    {10, L"Enterprise Edition"},
    {11, L"Starter Edition"},
    {12, L"Datacenter Edition (core installation)"},
    {13, L"Standard Edition (core installation)"},
    {14, L"Enterprise Edition (core installation)"},
    {15, L"Enterprise Edition for Itanium-based Systems"},
    {17, L"Web Server Edition"},
    {18, L"Cluster Server Edition"},
    {25, L"Small Business Server Premium Edition"},
};

const wchar_t compatibilitySuffix[] = L" (Compatibility mode)";

static_assert(sizeof(OSVERSIONINFOW) == 276 && sizeof(OSVERSIONINFOEXW) == 284,
              "version records of the system's layout");
static_assert(sizeof(GUITHREADINFO) == 48, "GUI-thread record of the system's layout");

}  // namespace

namespace detail {

bool VersionMatches(unsigned long reportedMajor, unsigned long reportedMinor, unsigned long major,
                    unsigned long minor, bool orLater) {
  if (reportedMajor == major && reportedMinor == minor) return true;
  return orLater && (reportedMajor > major || (reportedMajor == major && reportedMinor >= minor));
}

std::wstring EditionName(unsigned long productType) {
  for (const Edition& edition : editions)
    if (edition.type == productType) return edition.name;
  return std::wstring();
}

std::wstring FormatOSVersion(unsigned long major, unsigned long minor, unsigned long build,
                             const unsigned long* productType, bool compatibilityMode) {
  std::wstring result = boost::str(boost::wformat(L"%1%.%2%.%3%") % major % minor % build);
  // The blank stays even when the type has no name.
  if (productType) result += L" " + EditionName(*productType);
  if (compatibilityMode) result += compatibilitySuffix;
  return result;
}

}  // namespace detail

bool IsOSVersion(unsigned long major, unsigned long minor, bool orLater) {
  OSVERSIONINFOW info;
  return ReadVersion(info) &&
         detail::VersionMatches(info.dwMajorVersion, info.dwMinorVersion, major, minor, orLater);
}

bool IsVistaOrLater() { return IsOSVersion(6, 0, true); }

bool IsWindows7() { return IsOSVersion(6, 1, false); }

bool IsRealOSVersionAtLeast(unsigned long major, unsigned long minor) {
  OSVERSIONINFOEXW info;
  ZeroMemory(&info, sizeof(info));
  info.dwOSVersionInfoSize = sizeof(info);
  info.dwMajorVersion = major;
  info.dwMinorVersion = minor;
  info.wServicePackMajor = 0;
  DWORDLONG conditions = 0;
  conditions = ::VerSetConditionMask(conditions, VER_MAJORVERSION, VER_GREATER_EQUAL);
  conditions = ::VerSetConditionMask(conditions, VER_MINORVERSION, VER_GREATER_EQUAL);
  conditions = ::VerSetConditionMask(conditions, VER_SERVICEPACKMAJOR, VER_GREATER_EQUAL);
  // Unlike GetVersionExW this is not bent by a compatibility mode.
  return ::VerifyVersionInfoW(&info, VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR,
                              conditions) == 1;
}

bool IsRealVistaOrLater() { return IsRealOSVersionAtLeast(6, 0); }

bool IsRealWindows7OrLater() { return IsRealOSVersionAtLeast(6, 1); }

bool IsCompatibilityMode() {
  return IsVistaOrLater() != IsRealVistaOrLater() ||
         IsOSVersion(6, 1, true) != IsRealWindows7OrLater();
}

bool IsWow64() {
  typedef BOOL(WINAPI * IsWow64ProcessFn)(HANDLE, PBOOL);
  // Absent before XP SP2.
  const IsWow64ProcessFn isWow64Process =
      LookUp<IsWow64ProcessFn>(::GetModuleHandleW(L"kernel32"), "IsWow64Process");
  if (!isWow64Process) return false;
  BOOL wow64 = FALSE;
  return isWow64Process(::GetCurrentProcess(), &wow64) && wow64 == TRUE;
}

bool GetProductType(unsigned long& productType) {
  typedef BOOL(WINAPI * GetProductInfoFn)(DWORD, DWORD, DWORD, DWORD, PDWORD);
  // Vista and later only.
  const GetProductInfoFn getProductInfo =
      LookUp<GetProductInfoFn>(::GetModuleHandleW(L"kernel32.dll"), "GetProductInfo");
  if (!getProductInfo) return false;
  return getProductInfo(6, 0, 0, 0, &productType) == 1;
}

std::wstring GetOSVersionString() {
  OSVERSIONINFOEXW info;
  if (!ReadVersion(info)) return IsCompatibilityMode() ? compatibilitySuffix : std::wstring();
  unsigned long type = 0;
  const bool typed = IsVistaOrLater() && GetProductType(type);
  return detail::FormatOSVersion(info.dwMajorVersion, info.dwMinorVersion, info.dwBuildNumber,
                                 typed ? &type : nullptr, IsCompatibilityMode());
}

std::wstring GetServicePackVersion() {
  OSVERSIONINFOEXW info;
  if (!ReadVersion(info)) return std::wstring();
  return boost::str(boost::wformat(L"%1%.%2%") % info.wServicePackMajor % info.wServicePackMinor);
}

bool IsCurrentThreadGui() {
  OSVERSIONINFOW info;
  if (!ReadVersion(info)) return false;
  if (detail::VersionMatches(info.dwMajorVersion, info.dwMinorVersion, 5, 1, true)) {
    typedef BOOL(WINAPI * IsGUIThreadFn)(BOOL);
    const ModuleHandle user32(::LoadLibraryW(L"user32.dll"));
    const IsGUIThreadFn isGuiThread = LookUp<IsGUIThreadFn>(user32.Get(), "IsGUIThread");
    // FALSE: ask, do not make the thread a GUI thread.
    return isGuiThread && isGuiThread(FALSE) != 0;
  }
  GUITHREADINFO gui;
  ZeroMemory(&gui, sizeof(gui));
  gui.cbSize = sizeof(gui);
  return ::GetGUIThreadInfo(::GetCurrentThreadId(), &gui) && gui.hwndActive != nullptr;
}

}  // namespace SystemTools
}  // namespace Tools
