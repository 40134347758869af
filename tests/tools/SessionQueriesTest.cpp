#include "tools/SessionQueries.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <sddl.h>

#include <string>
#include <vector>

using namespace Tools::SystemTools;

namespace {

// The process user's SID, found independently of the session queries.
std::wstring ProcessUserSid() {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return L"";
  DWORD length = 0;
  ::GetTokenInformation(token, TokenUser, nullptr, 0, &length);
  std::vector<BYTE> buffer(length);
  std::wstring result;
  LPWSTR text = nullptr;
  if (::GetTokenInformation(token, TokenUser, buffer.data(), length, &length) &&
      ::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text)) {
    result = text;
    ::LocalFree(text);
  }
  ::CloseHandle(token);
  return result;
}

TEST(SessionQueries, SessionUserIsTheProcessUser) {
  const std::wstring sid = ProcessUserSid();
  ASSERT_FALSE(sid.empty());
  EXPECT_EQ(sid, GetCurrentSessionUserSid());
  EXPECT_EQ(sid, GetConsoleUserSid());
  EXPECT_EQ(sid.substr(sid.rfind(L'-') + 1), GetProcessUserRid());
  EXPECT_FALSE(GetCurrentUserName().empty());
  EXPECT_EQ(GetCurrentUserName(), QuerySessionString(5, CurrentSession));
}

// The test run uses the en_US locale.
TEST(SessionQueries, SystemLanguageAndLocaleName) {
  EXPECT_EQ(L"en-US", GetSystemLanguage());
  EXPECT_EQ(L"English_United States.1252", GetSystemLocaleName());
}

TEST(SessionQueries, AcceptLanguageFitsOnlyUpTo129Characters) {
  const wchar_t* path = L"SOFTWARE\\Microsoft\\Internet Explorer\\International";
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS,
                                             nullptr, &key, nullptr));
  ::RegDeleteValueW(key, L"AcceptLanguage");
  EXPECT_EQ(L"", GetIEAcceptLanguage());

  struct {
    std::size_t length;
    bool whole;
  } cases[] = {{5, true}, {129, true}, {130, false}};
  for (const auto& c : cases) {
    const std::wstring value(c.length, L'x');
    ::RegSetValueExW(key, L"AcceptLanguage", 0, REG_SZ,
                     reinterpret_cast<const BYTE*>(value.c_str()),
                     static_cast<DWORD>((value.size() + 1) * 2));
    EXPECT_EQ(c.whole ? value : L"", GetIEAcceptLanguage()) << c.length;
  }
  ::RegDeleteValueW(key, L"AcceptLanguage");
  ::RegCloseKey(key);
}

TEST(SessionQueries, NetworkAliveReportsAConnection) {
  // Wine's network-alive check always passes: the call is linked and its
  // answer read.
  EXPECT_TRUE(CheckNetworkAlive());
}

}  // namespace
