#include "tools/Shortcuts.h"

#include "support/FileContent.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <string>

using Tools::SystemTools::CreateShortcut;
namespace detail = Tools::SystemTools::detail;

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

// A path that reads differently up to its first NUL is refused before any
// link is made: the save would overwrite keep.txt.
TEST_F(CreateShortcutTest, PathHoldingANulIsRefused) {
  const std::wstring keep = Here() + L"\\keep.txt";
  TestSupport::PutFile(keep, "kept");
  const std::wstring nul(1, L'\0');
  ::SetLastError(0);
  EXPECT_FALSE(CreateShortcut(keep + nul + L".lnk", L"C:\\windows\\notepad.exe", L""));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), ::GetLastError());
  EXPECT_FALSE(CreateShortcut(Here() + L"\\n.lnk", L"C:\\windows\\notepad.exe" + nul + L"x", L""));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW((Here() + L"\\n.lnk").c_str()));
  WIN32_FILE_ATTRIBUTE_DATA data;
  ASSERT_TRUE(::GetFileAttributesExW(keep.c_str(), GetFileExInfoStandard, &data));
  EXPECT_EQ(4u, data.nFileSizeLow);
  ::DeleteFileW(keep.c_str());
}

// Stand-ins for the shell link and its file interface, with the results
// each call is to give. The stand-in's save writes the file first, as a
// save that fails midway may.
struct LinkResults {
  HRESULT setPath = S_OK, setWorkingDirectory = S_OK, setDescription = S_OK, save = S_OK;
};

class FakeLink : public IShellLinkW {
 public:
  explicit FakeLink(const LinkResults& results) : results_(results) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE GetPath(LPWSTR, int, WIN32_FIND_DATAW*, DWORD) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetIDList(PIDLIST_ABSOLUTE*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetIDList(PCIDLIST_ABSOLUTE) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetDescription(LPWSTR, int) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetDescription(LPCWSTR) override { return results_.setDescription; }
  HRESULT STDMETHODCALLTYPE GetWorkingDirectory(LPWSTR, int) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetWorkingDirectory(LPCWSTR) override {
    return results_.setWorkingDirectory;
  }
  HRESULT STDMETHODCALLTYPE GetArguments(LPWSTR, int) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetArguments(LPCWSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetHotkey(WORD*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetHotkey(WORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetShowCmd(int*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetShowCmd(int) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIconLocation(LPWSTR, int, int*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetIconLocation(LPCWSTR, int) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetRelativePath(LPCWSTR, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Resolve(HWND, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetPath(LPCWSTR) override { return results_.setPath; }

 private:
  LinkResults results_;
};

class FakeLinkFile : public IPersistFile {
 public:
  explicit FakeLinkFile(const LinkResults& results) : results_(results) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE IsDirty() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Load(LPCOLESTR, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Save(LPCOLESTR path, BOOL) override {
    HANDLE file = ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
    return results_.save;
  }
  HRESULT STDMETHODCALLTYPE SaveCompleted(LPCOLESTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetCurFile(LPOLESTR*) override { return E_NOTIMPL; }

 private:
  LinkResults results_;
};

TEST_F(CreateShortcutTest, AnyRefusedPartOrUnfinishedSaveLeavesNoLink) {
  LinkResults noDescription, noDirectory, noPath, saveFalse, saveFailed;
  noDescription.setDescription = E_INVALIDARG;
  noDirectory.setWorkingDirectory = E_FAIL;
  noPath.setPath = E_INVALIDARG;
  saveFalse.save = S_FALSE;
  saveFailed.save = STG_E_MEDIUMFULL;
  const struct {
    const char* name;
    LinkResults results;
  } cases[] = {{"description refused", noDescription},
               {"working directory refused", noDirectory},
               {"path refused", noPath},
               {"save gives S_FALSE", saveFalse},
               {"save fails", saveFailed}};
  const std::wstring link = Here() + L"\\fake.lnk";
  for (const auto& c : cases) {
    FakeLink shell(c.results);
    FakeLinkFile file(c.results);
    EXPECT_FALSE(detail::SaveShortcut(shell, file, link, L"C:\\dir\\app.exe", L"d")) << c.name;
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(link.c_str())) << c.name;
    ::DeleteFileW(link.c_str());
  }

  // A link that was there before the failed save is not the call's to delete.
  const LinkResults saved;
  FakeLink shell(saved);
  FakeLinkFile file(saved);
  EXPECT_TRUE(detail::SaveShortcut(shell, file, link, L"C:\\dir\\app.exe", L"d"));
  FakeLink failingShell(saveFailed);
  FakeLinkFile failingFile(saveFailed);
  EXPECT_FALSE(detail::SaveShortcut(failingShell, failingFile, link, L"C:\\dir\\app.exe", L"d"));
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(link.c_str()));
  ::DeleteFileW(link.c_str());
}

}  // namespace
