#include "installer/SpecialFolders.h"

#include "tools/HandleTypes.h"
#include "tools/StringTools.h"

#include <shlobj.h>
#include <wtsapi32.h>

namespace {

DWORD ConsoleSessionId() { return ::WTSGetActiveConsoleSessionId(); }

BOOL QueryUserToken(ULONG session, HANDLE* token) { return ::WTSQueryUserToken(session, token); }

HRESULT FolderPath(int csidl, HANDLE token, wchar_t* path) {
  return ::SHGetFolderPathW(nullptr, csidl, token, 0, path);
}

}  // namespace

const FolderCalls& SystemFolderCalls() {
  static const FolderCalls calls = {&ConsoleSessionId, &QueryUserToken, &FolderPath};
  return calls;
}

int StoreSpecialFolder(WiseParams* params, int csidl, const FolderCalls& calls) {
  std::string forced;
  if (!params || !params->parameter || !GetWiseVariable(forced, params, "FORSED_UPDATE")) return 0;

  wchar_t path[MAX_PATH + 1] = {};
  HRESULT found;
  if (forced.find("Yes") != std::string::npos) {
    HANDLE raw = nullptr;
    if (!calls.queryUserToken(calls.consoleSessionId(), &raw)) return 0;
    Tools::ProcessHandle token(raw);
    found = calls.folderPath(csidl, token.Get(), path);
  } else {
    found = calls.folderPath(csidl, nullptr, path);
  }
  if (FAILED(found)) return 0;

  std::string ansi;
  if (!Tools::StringTools::WideToAnsi(path, ansi)) return 0;
  return SetWiseResult(ansi, params) ? 1 : 0;
}
