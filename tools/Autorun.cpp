#include "tools/Autorun.h"

#include "tools/Paths.h"

#include <vector>

namespace Tools {
namespace SystemTools {

namespace {
const wchar_t RunKeyPath[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
}

RegKeyHandle OpenAutorunKey(bool forReading) {
  HKEY key = nullptr;
  if (::RegCreateKeyExW(HKEY_CURRENT_USER, RunKeyPath, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        forReading ? KEY_READ : KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    key = nullptr;
  return RegKeyHandle(key);
}

bool IsAutorunValueSet(const std::wstring& name, const std::wstring& expected) {
  if (FileTools::RejectEmbeddedNul(name)) return false;
  RegKeyHandle key = OpenAutorunKey(true);
  if (!key.IsValid()) return false;
  // As many characters as bytes asked for: the text always ends in a NUL.
  DWORD capacity = 2048;
  std::vector<wchar_t> buffer(capacity, L'\0');
  LONG status = ::RegQueryValueExW(key.Get(), name.c_str(), nullptr, nullptr,
                                   reinterpret_cast<BYTE*>(buffer.data()), &capacity);
  while (status == ERROR_MORE_DATA) {
    capacity *= 2;
    buffer.assign(capacity, L'\0');
    status = ::RegQueryValueExW(key.Get(), name.c_str(), nullptr, nullptr,
                                reinterpret_cast<BYTE*>(buffer.data()), &capacity);
  }
  if (status != ERROR_SUCCESS) buffer.assign(1, L'\0');
  return expected == std::wstring(buffer.data());
}

void SetAutorunValue(const std::wstring& name, const std::wstring& text) {
  if (FileTools::RejectEmbeddedNul(name) || FileTools::RejectEmbeddedNul(text)) return;
  RegKeyHandle key = OpenAutorunKey(false);
  if (!key.IsValid()) return;
  ::RegSetValueExW(key.Get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>(text.size() * 2 + 2));
}

void DeleteAutorunValue(const std::wstring& name) {
  if (FileTools::RejectEmbeddedNul(name)) return;
  RegKeyHandle key = OpenAutorunKey(false);
  if (key.IsValid()) ::RegDeleteValueW(key.Get(), name.c_str());
}

}  // namespace SystemTools
}  // namespace Tools
