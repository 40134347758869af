#include "tools/Shortcuts.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <string>

using Tools::SystemTools::CreateShortcut;

namespace {

class CreateShortcutTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr))); }
  void TearDown() override { ::CoUninitialize(); }

  static std::wstring Here() {
    wchar_t directory[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, directory);
    return directory;
  }
};

TEST_F(CreateShortcutTest, SavesTargetDirectoryAndDescription) {
  wchar_t system[MAX_PATH] = {};
  ::GetSystemDirectoryW(system, MAX_PATH);
  const std::wstring target = std::wstring(system) + L"\\notepad.exe";
  const std::wstring link = Here() + L"\\note.lnk";
  ASSERT_TRUE(CreateShortcut(link, target, L"A note"));

  IShellLinkW* shell = nullptr;
  ASSERT_TRUE(SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                           IID_IShellLinkW, reinterpret_cast<void**>(&shell))));
  IPersistFile* file = nullptr;
  ASSERT_TRUE(SUCCEEDED(shell->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))));
  EXPECT_EQ(S_OK, file->Load(link.c_str(), STGM_READ));
  wchar_t text[MAX_PATH] = {};
  shell->GetPath(text, MAX_PATH, nullptr, 0);
  EXPECT_EQ(0, ::lstrcmpiW(target.c_str(), text)) << text;
  shell->GetWorkingDirectory(text, MAX_PATH);
  EXPECT_EQ(0, ::lstrcmpiW(system, text)) << text;
  shell->GetDescription(text, MAX_PATH);
  EXPECT_STREQ(L"A note", text);
  file->Release();
  shell->Release();
}

TEST_F(CreateShortcutTest, FailsWhenTheFileCannotBeSaved) {
  EXPECT_FALSE(CreateShortcut(Here() + L"\\missing\\x.lnk", L"C:\\windows\\notepad.exe", L""));
}

// A target the link cannot hold is refused, and no link without it is left.
TEST_F(CreateShortcutTest, RefusedTargetLeavesNoLink) {
  const std::wstring link = Here() + L"\\long.lnk";
  const std::wstring target = L"C:\\" + std::wstring(300, L'a') + L".exe";
  EXPECT_FALSE(CreateShortcut(link, target, L"too long"));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(link.c_str()));
}

}  // namespace
