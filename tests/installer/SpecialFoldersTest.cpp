#include "installer/SpecialFolders.h"
#include "support/InstallerHost.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <cwchar>

namespace {

// Records what the folder look-up asked of the system.
struct FakeSystem {
  static bool tokenAvailable;
  static HRESULT folderResult;
  static int tokenQueries;
  static HANDLE lastToken;
  static HANDLE issuedToken;

  static void Reset(bool token, HRESULT result) {
    tokenAvailable = token;
    folderResult = result;
    tokenQueries = 0;
    lastToken = INVALID_HANDLE_VALUE;
    issuedToken = nullptr;
  }
  static DWORD ConsoleSession() { return 7; }
  static BOOL QueryToken(ULONG session, HANDLE* token) {
    ++tokenQueries;
    if (!tokenAvailable || session != 7) return FALSE;
    // A real handle, so that closing it can be checked.
    issuedToken = *token = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    return TRUE;
  }
  static HRESULT Folder(int csidl, HANDLE token, wchar_t* path) {
    lastToken = token;
    if (SUCCEEDED(folderResult))
      std::swprintf(path, MAX_PATH, L"C:\\%ls\\%d", token ? L"console" : L"installer", csidl);
    return folderResult;
  }
  static FolderCalls Calls() { return {&ConsoleSession, &QueryToken, &Folder}; }
};
bool FakeSystem::tokenAvailable;
HRESULT FakeSystem::folderResult;
int FakeSystem::tokenQueries;
HANDLE FakeSystem::lastToken;
HANDLE FakeSystem::issuedToken;

TEST(SpecialFolders, ForcedUpdateChoosesTheConsoleUser) {
  struct {
    const char* forced;
    bool console;
  } cases[] = {
      {"Yes", true}, {"Update=Yes;now", true}, {"yes", false}, {"YES", false},
      {"", false},   {nullptr, false},
  };
  for (const auto& c : cases) {
    FakeSystem::Reset(true, S_OK);
    WiseBlock block;
    if (c.forced) block.Add("FORSED_UPDATE", c.forced);
    const FolderCalls calls = FakeSystem::Calls();
    EXPECT_EQ(1, StoreSpecialFolder(block.Params(), CSIDL_APPDATA, calls)) << c.forced;
    EXPECT_EQ(c.console ? "C:\\console\\26" : "C:\\installer\\26", block.Value("RESULT"))
        << c.forced;
    EXPECT_EQ(c.console ? 1 : 0, FakeSystem::tokenQueries) << c.forced;
    if (c.console) {
      DWORD flags;
      EXPECT_FALSE(::GetHandleInformation(FakeSystem::issuedToken, &flags)) << "token left open";
    }
  }
}

TEST(SpecialFolders, FailuresStoreNothing) {
  struct {
    const char* what;
    bool token;
    HRESULT folder;
  } cases[] = {
      {"no console token", false, S_OK},
      {"folder query fails", true, E_FAIL},
  };
  for (const auto& c : cases) {
    FakeSystem::Reset(c.token, c.folder);
    WiseBlock block;
    block.Add("FORSED_UPDATE", "Yes");
    const FolderCalls calls = FakeSystem::Calls();
    EXPECT_EQ(0, StoreSpecialFolder(block.Params(), CSIDL_PROGRAMS, calls)) << c.what;
    EXPECT_EQ("<absent>", block.Value("RESULT")) << c.what;
  }
  EXPECT_EQ(0, StoreSpecialFolder(nullptr, CSIDL_APPDATA, FakeSystem::Calls()));
}

}  // namespace
