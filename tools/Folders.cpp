#include "tools/Folders.h"

#include "tools/Paths.h"
#include "tools/StringTools.h"

#include <objbase.h>
#include <shlobj.h>

#include <memory>
#include <vector>

namespace Tools {
namespace SystemTools {

namespace {
struct TaskMemDeleter {
  void operator()(wchar_t* text) const { ::CoTaskMemFree(text); }
};

void AppendHex(std::wstring& text, unsigned int value) {
  wchar_t digits[8];
  int count = 0;
  do {
    digits[count++] = L"0123456789ABCDEF"[value & 0xF];
    value >>= 4;
  } while (value);
  while (count) text += digits[--count];
}
}  // namespace

std::wstring GetSpecialFolderPath(int folder) {
  wchar_t buffer[MAX_PATH] = {};
  if (!::SHGetSpecialFolderPathW(nullptr, buffer, folder, FALSE)) return std::wstring();
  buffer[MAX_PATH - 1] = L'\0';
  return buffer;
}

std::wstring GetDesktopDirectory() { return GetSpecialFolderPath(CSIDL_DESKTOPDIRECTORY); }

std::wstring GetTempDirectory() {
  const DWORD needed = ::GetTempPathW(0, nullptr);
  if (needed == 0) return std::wstring();
  std::vector<wchar_t> buffer(needed + 1, L'\0');
  const DWORD length = ::GetTempPathW(needed + 1, buffer.data());
  if (length == 0 || length > needed) return std::wstring();
  return std::wstring(buffer.data(), length);
}

std::wstring GetSystemDirectoryPath() {
  wchar_t buffer[MAX_PATH] = {};
  const UINT length = ::GetSystemDirectoryW(buffer, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return std::wstring();
  return buffer;
}

DWORD GetHostExePath(std::wstring& path) {
  std::vector<wchar_t> buffer(MAX_PATH + 1);
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return ::GetLastError();
    if (length < buffer.size()) {
      path.assign(buffer.data(), length);
      return 0;
    }
    buffer.resize(buffer.size() + MAX_PATH);
  }
}

void GetHostExeDirectory(std::wstring& directory) {
  std::wstring path;
  GetHostExePath(path);
  // Drive and directory: everything up to the last separator.
  const std::wstring::size_type last = path.find_last_of(L"\\/");
  if (last != std::wstring::npos) {
    directory = path.substr(0, last + 1);
  } else if (path.size() >= 2 && path[1] == L':') {
    directory = path.substr(0, 2);
  } else {
    directory.clear();
  }
}

std::wstring CreateGuidString() {
  GUID guid;
  if (FAILED(::CoCreateGuid(&guid))) return std::wstring();
  LPOLESTR text = nullptr;
  if (FAILED(::StringFromIID(guid, &text)) || !text) return std::wstring();
  std::unique_ptr<wchar_t, TaskMemDeleter> owned(text);
  return text;
}

namespace detail {
std::wstring MakeUniqueFileName(const std::wstring& directory, const std::wstring& prefix,
                                WORD second, WORD counter) {
  std::wstring base = directory;
  StringTools::TrimRight(base, L'\\');
  StringTools::TrimRight(base, L'/');
  base += L'\\';
  base += prefix;
  AppendHex(base, second);
  for (unsigned long tries = 0; tries < 0x10000; ++tries) {
    std::wstring candidate = base;
    AppendHex(candidate, counter);
    ++counter;
    if (!FileTools::detail::ExistsAt(candidate)) return candidate;
  }
  return std::wstring();
}
}  // namespace detail

std::wstring MakeUniqueFileName(const std::wstring& directory, const std::wstring& prefix) {
  // A NUL would end the name early: the system would open another file.
  if (FileTools::RejectEmbeddedNul(directory) || FileTools::RejectEmbeddedNul(prefix))
    return std::wstring();
  SYSTEMTIME now;
  ::GetSystemTime(&now);
  return detail::MakeUniqueFileName(directory, prefix, now.wSecond, now.wMilliseconds);
}

}  // namespace SystemTools
}  // namespace Tools
