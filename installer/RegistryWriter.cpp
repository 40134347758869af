#include "installer/RegistryWriter.h"

#include "tools/HandleTypes.h"

#include <windows.h>

bool WriteRegistryString(const std::wstring& data, const std::wstring& keyPath,
                         const std::wstring& valueName) {
  HKEY raw = nullptr;
  // Open, never create; no view flag, so a 32-bit module writes the 32-bit view.
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, KEY_WRITE, &raw) != ERROR_SUCCESS)
    return false;
  Tools::RegKeyHandle key(raw);
  const DWORD bytes = static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t));
  return ::RegSetValueExW(key.Get(), valueName.c_str(), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(data.c_str()), bytes) == ERROR_SUCCESS;
}

bool WriteSidToRegistry(const std::wstring& sid) {
  return !sid.empty() && WriteRegistryString(sid, L"SOFTWARE\\Plimsa", L"sid");
}
