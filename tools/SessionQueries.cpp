#include "tools/SessionQueries.h"

#include "tools/HandleTypes.h"

#include <windows.h>
#include <sddl.h>
#include <sensapi.h>
#include <wininet.h>
#include <wtsapi32.h>

#include <boost/lexical_cast.hpp>

#include <vector>

namespace Tools {
namespace SystemTools {

namespace {

std::wstring LocaleItem(LCID locale, LCTYPE item) {
  wchar_t buffer[85] = {};
  // A failed read leaves the part empty; callers join what they get.
  ::GetLocaleInfoW(locale, item, buffer, 85);
  return buffer;
}

std::wstring SidToString(PSID sid) {
  std::wstring result;
  LPWSTR text = nullptr;
  if (::IsValidSid(sid) && ::ConvertSidToStringSidW(sid, &text)) {
    result = text;
    ::LocalFree(text);
  }
  return result;
}

}  // namespace

std::wstring QuerySessionString(int infoClass, unsigned long session) {
  LPWSTR buffer = nullptr;
  DWORD bytes = 0;
  if (!::WTSQuerySessionInformationW(WTS_CURRENT_SERVER_HANDLE, session,
                                     static_cast<WTS_INFO_CLASS>(infoClass), &buffer, &bytes))
    return std::wstring();
  std::wstring result(buffer ? buffer : L"");
  ::WTSFreeMemory(buffer);
  return result;
}

std::wstring GetSessionUserSid(unsigned long session) {
  const std::wstring user = QuerySessionString(WTSUserName, session);
  // No user: without this the bare domain would be looked up.
  if (user.empty()) return std::wstring();
  const std::wstring account = QuerySessionString(WTSDomainName, session) + L"\\" + user;

  DWORD sidSize = 0, domainSize = 0;
  SID_NAME_USE use = SidTypeUser;
  ::LookupAccountNameW(nullptr, account.c_str(), nullptr, &sidSize, nullptr, &domainSize, &use);
  if (sidSize == 0) return std::wstring();

  std::vector<BYTE> sid(sidSize);
  std::vector<wchar_t> domain(domainSize + 1);
  if (!::LookupAccountNameW(nullptr, account.c_str(), sid.data(), &sidSize, domain.data(),
                            &domainSize, &use))
    return std::wstring();
  return SidToString(sid.data());
}

std::wstring GetConsoleUserSid() { return GetSessionUserSid(::WTSGetActiveConsoleSessionId()); }

std::wstring GetCurrentSessionUserSid() { return GetSessionUserSid(CurrentSession); }

std::wstring GetCurrentUserName() {
  wchar_t buffer[260] = {};
  DWORD size = 260;
  return ::GetUserNameW(buffer, &size) ? std::wstring(buffer) : std::wstring();
}

std::wstring GetIEAcceptLanguage() {
  HKEY raw = nullptr;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Microsoft\\Internet Explorer\\International",
                      0, KEY_QUERY_VALUE, &raw) != ERROR_SUCCESS)
    return std::wstring();
  RegKeyHandle key(raw);
  wchar_t buffer[260] = {};
  // A capacity of 260 bytes, half the buffer: the text always ends inside it.
  DWORD bytes = 260;
  const LONG status = ::RegQueryValueExW(key.Get(), L"AcceptLanguage", nullptr, nullptr,
                                         reinterpret_cast<LPBYTE>(buffer), &bytes);
  return status == ERROR_SUCCESS ? std::wstring(buffer) : std::wstring();
}

std::wstring GetSystemLanguage() {
  const LCID locale = ::GetSystemDefaultLCID();
  return LocaleItem(locale, LOCALE_SISO639LANGNAME) + L"-" +
         LocaleItem(locale, LOCALE_SISO3166CTRYNAME);
}

std::wstring GetSystemLocaleName() {
  const LCID locale = ::GetSystemDefaultLCID();
  return LocaleItem(locale, LOCALE_SENGLANGUAGE) + L"_" + LocaleItem(locale, LOCALE_SENGCOUNTRY) +
         L"." + LocaleItem(locale, LOCALE_IDEFAULTANSICODEPAGE);
}

std::wstring GetProcessUserRid() {
  HANDLE raw = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &raw)) return std::wstring();
  ProcessHandle token(raw);

  DWORD length = 0;
  ::GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &length);
  if (length == 0) return std::wstring();
  std::vector<BYTE> buffer(length, 0);
  if (!::GetTokenInformation(token.Get(), TokenUser, buffer.data(), length, &length))
    return std::wstring();
  const PSID sid = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
  if (!::IsValidSid(sid) || *::GetSidSubAuthorityCount(sid) == 0) return std::wstring();
  const DWORD rid = *::GetSidSubAuthority(sid, *::GetSidSubAuthorityCount(sid) - 1);
  try {
    return boost::lexical_cast<std::wstring>(rid);
  } catch (const boost::bad_lexical_cast&) {
    return std::wstring();
  }
}

bool CheckNetworkAlive() {
  DWORD flags = 0;
  return ::IsNetworkAlive(&flags) == TRUE;
}

bool IsInternetConnected() {
  if (!CheckNetworkAlive()) return false;
  DWORD flags = 0;
  return ::InternetGetConnectedState(&flags, 0) == TRUE;
}

}  // namespace SystemTools
}  // namespace Tools
