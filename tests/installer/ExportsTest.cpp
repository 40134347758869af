// The small exports, called through the real DLL as the installer calls them.

#include <winsock2.h>

#include "support/InstallerHost.h"
#include "tools/SessionQueries.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <cstdlib>
#include <vector>

namespace {

class Exports : public ::testing::Test {
 protected:
  InstallerHost host;
};

std::string SystemFolder(int csidl) {
  char path[MAX_PATH] = {};
  ::SHGetFolderPathA(nullptr, csidl, nullptr, 0, path);
  return path;
}

TEST_F(Exports, SpecialFoldersOfTheInstallerUser) {
  struct {
    const char* name;
    int csidl;
  } cases[] = {
      {"WiseLocalAppData", CSIDL_LOCAL_APPDATA},
      {"WiseUserStartMenu", CSIDL_PROGRAMS},
      {"WiseAppData", CSIDL_APPDATA},
  };
  for (const auto& c : cases) {
    WiseBlock block;
    block.SetParameter("FOLDER");
    ASSERT_EQ(1, host.CallBlock(c.name, block.Params())) << c.name;
    EXPECT_EQ(SystemFolder(c.csidl), block.Value("FOLDER")) << c.name;
    EXPECT_FALSE(block.Value("FOLDER").empty()) << c.name;
    // The real console-session branch as well (Wine answers it alike).
    WiseBlock forced;
    forced.Add("FORSED_UPDATE", "Yes");
    EXPECT_EQ(1, host.CallBlock(c.name, forced.Params())) << c.name;
    EXPECT_EQ(SystemFolder(c.csidl), forced.Value("RESULT")) << c.name;
  }
}

TEST_F(Exports, ExpandPath) {
  char temp[MAX_PATH] = {};
  ::GetEnvironmentVariableA("TEMP", temp, MAX_PATH);
  ::SetEnvironmentVariableA("ARDENTWICK_UNDEFINED", nullptr);
  struct {
    const char* reduced;
    std::string expected;
  } cases[] = {
      {nullptr, ""},
      {"%TEMP%\\setup", std::string(temp) + "\\setup"},
      {"C:\\%ARDENTWICK_UNDEFINED%\\x", "C:\\%ARDENTWICK_UNDEFINED%\\x"},
  };
  for (const auto& c : cases) {
    WiseBlock block;
    if (c.reduced) block.Add("REDUCED_PATH", c.reduced);
    EXPECT_EQ(1, host.CallBlock("ExpandPath", block.Params()));
    EXPECT_EQ(c.expected, block.Value("RESULT"));
  }
  // An expansion longer than a value entry is refused, not truncated.
  WiseBlock narrow(4, 32, 16);
  narrow.Add("REDUCED_PATH", "%TEMP%\\a");
  EXPECT_EQ(0, host.CallBlock("ExpandPath", narrow.Params()));
  EXPECT_EQ("<absent>", narrow.Value("RESULT"));
  EXPECT_TRUE(narrow.GuardsIntact());
}

TEST_F(Exports, BlockExportsRefuseUnusableBlocks) {
  for (const char* name :
       {"WiseLocalAppData", "WiseUserStartMenu", "WiseAppData", "ExpandPath", "WiseGetSysLang"}) {
    EXPECT_EQ(0, host.CallBlock(name, nullptr)) << name;
    WiseBlock noParameter;
    noParameter.Params()->parameter = nullptr;
    EXPECT_EQ(0, host.CallBlock(name, noParameter.Params())) << name;
    WiseBlock noNames;
    noNames.Params()->names = nullptr;
    EXPECT_EQ(0, host.CallBlock(name, noNames.Params())) << name;
    WiseBlock full(1);
    full.Add("OTHER", "x");
    EXPECT_EQ(0, host.CallBlock(name, full.Params())) << name;
    EXPECT_TRUE(full.GuardsIntact()) << name;
  }
}

// Run once per locale by CTest, with the expected answer in the environment.
TEST_F(Exports, WiseGetSysLangFollowsTheSystemLocale) {
  const char* expected = std::getenv("ARDENTWICK_EXPECT_LANG");
  WiseBlock block;
  block.SetParameter("LANG");
  ASSERT_EQ(1, host.CallBlock("WiseGetSysLang", block.Params()));
  EXPECT_EQ(expected ? expected : "en-US", block.Value("LANG"));
}

class SidKey {
 public:
  static const wchar_t* Path() { return L"SOFTWARE\\Plimsa"; }
  static bool Exists() {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, Path(), 0, KEY_READ, &key) != ERROR_SUCCESS)
      return false;
    ::RegCloseKey(key);
    return true;
  }
  static void Remove() { ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, Path()); }
  static void Create() {
    HKEY key = nullptr;
    ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, Path(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr);
    ::RegCloseKey(key);
  }
};

TEST_F(Exports, CopySidToRegNeedsTheKeyAndWritesTheSessionUsersSid) {
  auto copySid = host.Export<InstallerHost::PlainExport>("CopySidToReg");
  SidKey::Remove();
  EXPECT_EQ(0, copySid());
  EXPECT_FALSE(SidKey::Exists()) << "the key must never be created";

  SidKey::Create();
  EXPECT_EQ(1, copySid());
  const std::wstring sid = Tools::SystemTools::GetCurrentSessionUserSid();
  ASSERT_FALSE(sid.empty());
  std::vector<wchar_t> data(256);
  DWORD type = 0, bytes = static_cast<DWORD>(data.size() * 2);
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, SidKey::Path(), 0, KEY_READ, &key));
  ASSERT_EQ(ERROR_SUCCESS, ::RegQueryValueExW(key, L"sid", nullptr, &type,
                                              reinterpret_cast<BYTE*>(data.data()), &bytes));
  ::RegCloseKey(key);
  EXPECT_EQ(static_cast<DWORD>(REG_SZ), type);
  EXPECT_EQ((sid.size() + 1) * 2, bytes);
  EXPECT_EQ(sid, std::wstring(data.data()));
  SidKey::Remove();
}

// A real dialog-like window with two static children.
class Window {
 public:
  Window()
      : parent_(::CreateWindowExA(0, "Static", "parent", WS_OVERLAPPEDWINDOW | WS_SYSMENU, 0, 0,
                                  300, 200, nullptr, nullptr, nullptr, nullptr)),
        first_(Child("first")),
        second_(Child("Click here")) {}
  ~Window() { ::DestroyWindow(parent_); }
  HWND parent() const { return parent_; }
  HWND second() const { return second_; }

 private:
  HWND Child(const char* text) {
    return ::CreateWindowExA(0, "Static", text, WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, parent_,
                             nullptr, nullptr, nullptr);
  }
  HWND parent_, first_, second_;
};

LOGFONTW FontOf(HWND control) {
  LOGFONTW font = {};
  HGDIOBJ handle = reinterpret_cast<HGDIOBJ>(::SendMessageW(control, WM_GETFONT, 0, 0));
  ::GetObjectW(handle, sizeof font, &font);
  return font;
}

TEST_F(Exports, UnderlineTextFindsTheStaticByText) {
  auto underline = host.Export<InstallerHost::TextExport>("UnderlineText");
  Window window;
  EXPECT_EQ(1, underline(window.parent(), "no such text"));
  EXPECT_EQ(1, underline(window.parent(), nullptr));

  // The control has no font of its own: it gets an underlined system font.
  ASSERT_EQ(0, underline(window.parent(), "Click here"));
  const HGDIOBJ firstFont =
      reinterpret_cast<HGDIOBJ>(::SendMessageW(window.second(), WM_GETFONT, 0, 0));
  ASSERT_NE(nullptr, firstFont);
  LOGFONTW font = FontOf(window.second());
  LOGFONTW system = {};
  ::GetObjectW(::GetStockObject(SYSTEM_FONT), sizeof system, &system);
  EXPECT_TRUE(font.lfUnderline);
  EXPECT_EQ(system.lfHeight, font.lfHeight);
  EXPECT_STREQ(system.lfFaceName, font.lfFaceName);

  // A second call makes a second font; the first stays alive.
  ASSERT_EQ(0, underline(window.parent(), "Click here"));
  EXPECT_NE(firstFont,
            reinterpret_cast<HGDIOBJ>(::SendMessageW(window.second(), WM_GETFONT, 0, 0)));
  LOGFONTW old = {};
  EXPECT_EQ(static_cast<int>(sizeof old), ::GetObjectW(firstFont, sizeof old, &old));
}

TEST_F(Exports, DisableCloseGreysTheParentsCloseItem) {
  auto disable = host.Export<InstallerHost::WindowExport>("DisableClose");
  Window window;
  HWND child = ::GetWindow(window.parent(), GW_CHILD);
  EXPECT_EQ(-1, disable(window.parent())) << "a window without a parent";
  EXPECT_EQ(MF_ENABLED, disable(child));
  EXPECT_EQ(MF_GRAYED, disable(child));
  const UINT state =
      ::GetMenuState(::GetSystemMenu(window.parent(), FALSE), SC_CLOSE, MF_BYCOMMAND);
  EXPECT_TRUE(state & MF_GRAYED);
}

// Whether anyone in this process has started Winsock: until then a socket
// cannot be made.
bool WinsockStarted() {
  const SOCKET probe = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (probe == INVALID_SOCKET) return ::WSAGetLastError() != WSANOTINITIALISED;
  ::closesocket(probe);
  return true;
}

// libcurl starts Winsock when it starts; that waits for the first download
// instead of running when the DLL loads (under the loader lock) or when an
// export that needs no network is called.
TEST(ExportsBeforeADownload, LeaveLibcurlUnstarted) {
  ASSERT_FALSE(WinsockStarted()) << "started already, by an earlier load of the DLL?";
  WSADATA data = {};
  ASSERT_EQ(0, ::WSAStartup(MAKEWORD(2, 2), &data));
  EXPECT_TRUE(WinsockStarted()) << "the probe cannot tell";
  ::WSACleanup();
  ASSERT_FALSE(WinsockStarted());

  InstallerHost host;
  EXPECT_FALSE(WinsockStarted()) << "loading the DLL started libcurl";
  for (const char* name :
       {"WiseLocalAppData", "WiseUserStartMenu", "WiseAppData", "ExpandPath", "WiseGetSysLang"}) {
    WiseBlock block;
    host.CallBlock(name, block.Params());
    EXPECT_FALSE(WinsockStarted()) << name;
  }
  host.Export<InstallerHost::PlainExport>("CopySidToReg")();
  Window window;
  host.Export<InstallerHost::TextExport>("UnderlineText")(window.parent(), "Click here");
  host.Export<InstallerHost::WindowExport>("DisableClose")(window.second());
  EXPECT_FALSE(WinsockStarted()) << "the window exports started libcurl";
}

}  // namespace
