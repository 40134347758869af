// A child program for the process tests.
//   report <file> ...  writes its command line, working directory and
//                      integrity RID (UTF-16, one per line), exits 7
//   wait <event>       waits up to a minute for the named event, exits 5
//   touch <file>       creates the file, exits 0
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

namespace {

std::wstring IntegrityRid() {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return L"none";
  DWORD length = 0;
  const TOKEN_INFORMATION_CLASS integrity = static_cast<TOKEN_INFORMATION_CLASS>(25);
  ::GetTokenInformation(token, integrity, nullptr, 0, &length);
  std::wstring result = L"none";
  std::vector<BYTE> buffer(length ? length : 1);
  if (length && ::GetTokenInformation(token, integrity, buffer.data(), length, &length)) {
    PSID sid = reinterpret_cast<TOKEN_MANDATORY_LABEL*>(buffer.data())->Label.Sid;
    if (::IsValidSid(sid) && *::GetSidSubAuthorityCount(sid) > 0) {
      wchar_t text[16];
      wsprintfW(text, L"%lX", *::GetSidSubAuthority(sid, 0));
      result = text;
    }
  }
  ::CloseHandle(token);
  return result;
}

}  // namespace

int main() {
  int count = 0;
  LPWSTR* args = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (!args || count < 3) return 1;
  const std::wstring mode = args[1];
  const std::wstring target = args[2];
  ::LocalFree(args);

  if (mode == L"report") {
    wchar_t directory[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, directory);
    const std::wstring text =
        std::wstring(::GetCommandLineW()) + L"\n" + directory + L"\n" + IntegrityRid() + L"\n";
    HANDLE file =
        ::CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 2;
    DWORD written = 0;
    ::WriteFile(file, text.data(), static_cast<DWORD>(text.size() * 2), &written, nullptr);
    ::CloseHandle(file);
    return 7;
  }
  if (mode == L"wait") {
    HANDLE event = ::OpenEventW(SYNCHRONIZE, FALSE, target.c_str());
    if (!event) return 2;
    ::WaitForSingleObject(event, 60000);
    ::CloseHandle(event);
    return 5;
  }
  if (mode == L"touch") {
    HANDLE file =
        ::CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 2;
    ::CloseHandle(file);
    return 0;
  }
  return 1;
}
