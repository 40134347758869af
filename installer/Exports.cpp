// The library's exports. Every export runs on the installer's
// thread, returns a whole 32-bit integer and lets no exception out.

#include "installer/ErrorDialog.h"
#include "installer/HttpDownload.h"
#include "installer/PooledDownloadServices.h"
#include "installer/RegistryWriter.h"
#include "installer/SpecialFolders.h"
#include "installer/WindowTweaks.h"
#include "installer/WiseParams.h"
#include "tools/SessionQueries.h"
#include "tools/StringTools.h"

#include <windows.h>
#include <shlobj.h>

#include <vector>

#define ARDENTWICK_EXPORT extern "C" int __stdcall

namespace {

// Registered for the skin's frame subclassing; the number itself is unused.
const UINT FrameSubclassMessage = ::RegisterWindowMessageW(L"DlgFrameSubclassProc_Prop");

template <class Body>
int Guarded(Body body) {
  try {
    return body();
  } catch (...) {
    return 0;
  }
}

int ExpandReducedPath(WiseParams* params) {
  std::string reduced;
  if (!params || !params->parameter || !GetWiseVariable(reduced, params, "REDUCED_PATH")) return 0;
  const DWORD size = ::ExpandEnvironmentStringsA(reduced.c_str(), nullptr, 0);
  if (size == 0) return 0;
  std::vector<char> expanded(size, '\0');
  // The environment may change between the two calls: a different size fails.
  if (::ExpandEnvironmentStringsA(reduced.c_str(), expanded.data(), size) != size) return 0;
  return SetWiseResult(expanded.data(), params) ? 1 : 0;
}

int StoreSystemLanguage(WiseParams* params) {
  std::string ansi;
  if (!params || !Tools::StringTools::WideToAnsi(Tools::SystemTools::GetSystemLanguage(), ansi))
    return 0;
  return SetWiseResult(ansi, params) ? 1 : 0;
}

}  // namespace

ARDENTWICK_EXPORT HTTPDownload(const char* url, const char* filePath) {
  return Guarded([&] { return DownloadWithProgress(url, filePath, PooledDownloadServices()); });
}

ARDENTWICK_EXPORT UnderlineText(HWND parent, const char* text) {
  return Guarded([&] { return UnderlineStaticText(parent, text); });
}

ARDENTWICK_EXPORT ShowErrorWindow() {
  return Guarded([] { return ShowErrorDialog(); });
}

ARDENTWICK_EXPORT CopySidToReg() {
  return Guarded(
      [] { return WriteSidToRegistry(Tools::SystemTools::GetCurrentSessionUserSid()) ? 1 : 0; });
}

ARDENTWICK_EXPORT WiseLocalAppData(WiseParams* params) {
  return Guarded([&] { return StoreSpecialFolder(params, CSIDL_LOCAL_APPDATA); });
}

ARDENTWICK_EXPORT WiseUserStartMenu(WiseParams* params) {
  return Guarded([&] { return StoreSpecialFolder(params, CSIDL_PROGRAMS); });
}

ARDENTWICK_EXPORT WiseAppData(WiseParams* params) {
  return Guarded([&] { return StoreSpecialFolder(params, CSIDL_APPDATA); });
}

ARDENTWICK_EXPORT ExpandPath(WiseParams* params) {
  return Guarded([&] { return ExpandReducedPath(params); });
}

ARDENTWICK_EXPORT DisableClose(HWND window) {
  // A failure here must still look like "no Close item".
  try {
    return DisableParentClose(window);
  } catch (...) {
    return -1;
  }
}

ARDENTWICK_EXPORT WiseGetSysLang(WiseParams* params) {
  return Guarded([&] { return StoreSystemLanguage(params); });
}
