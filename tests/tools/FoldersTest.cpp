/*
 * Runs the folder, host path, GUID and unique-name helpers against the real system, so expected
 * values come from the Windows API or from files made on the spot. Touch puts files in the current
 * directory, which must be writable, to make the name search step over them. PathExists and
 * IsDirectory check the results.
 */
#include "tools/Folders.h"

#include "tools/Paths.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <set>
#include <string>

using namespace Tools::SystemTools;
using Tools::FileTools::IsDirectory;
using Tools::FileTools::PathExists;

namespace {

std::wstring CurrentDirectory() {
  wchar_t directory[MAX_PATH] = {};
  ::GetCurrentDirectoryW(MAX_PATH, directory);
  return directory;
}

void Touch(const std::wstring& path) {
  // Fails on an existing file, so callers pass a name that is still free.
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, file) << path;
  ::CloseHandle(file);
}

TEST(Folders, SystemTempAndDesktop) {
  const std::wstring system = GetSystemDirectoryPath();
  EXPECT_TRUE(PathExists(system + L"\\kernel32.dll")) << system;

  const std::wstring temp = GetTempDirectory();
  ASSERT_FALSE(temp.empty());
  EXPECT_EQ(L'\\', temp.back());
  EXPECT_TRUE(IsDirectory(temp)) << temp;

  const std::wstring desktop = GetDesktopDirectory();
  EXPECT_FALSE(desktop.empty());
  EXPECT_EQ(desktop, GetSpecialFolderPath(0x10));
  EXPECT_EQ(L"", GetSpecialFolderPath(0x7F));  // no such folder
}

TEST(Folders, HostExePathAndDirectory) {
  wchar_t expected[1024] = {};
  ::GetModuleFileNameW(nullptr, expected, 1024);
  // Old contents must be replaced, not appended to.
  std::wstring path = L"untouched";
  ASSERT_EQ(0u, GetHostExePath(path));
  EXPECT_EQ(expected, path);

  std::wstring directory = L"old";
  GetHostExeDirectory(directory);
  // The + 1 keeps the trailing backslash.
  EXPECT_EQ(path.substr(0, path.rfind(L'\\') + 1), directory);
}

TEST(CreateGuidString, RegistryFormAndNew) {
  const std::wstring first = CreateGuidString();
  // 32 hex digits, 4 dashes and 2 braces make 38.
  ASSERT_EQ(38u, first.size()) << first;
  for (std::wstring::size_type i = 0; i < first.size(); ++i) {
    const wchar_t c = first[i];
    if (i == 0)
      EXPECT_EQ(L'{', c);
    else if (i == 37)
      EXPECT_EQ(L'}', c);
    else if (i == 9 || i == 14 || i == 19 || i == 24)
      EXPECT_EQ(L'-', c);
    else
      EXPECT_TRUE((c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'F')) << first;
  }
  EXPECT_NE(first, CreateGuidString());
}

TEST(MakeUniqueFileName, CountsOnPastExistingNames) {
  const std::wstring here = CurrentDirectory();
  // The name is prefix, number and counter in upper-case hex: 123 is 7B, 999 is 3E7. A taken name
  // moves the counter on by one, and after FFFF it wraps to 0. Rows depend on their order: the
  // second occupies the name the first expects to be free.
  struct {
    const wchar_t* existing[2];
    unsigned short counter;
    const wchar_t* expected;
  } cases[] = {
      {{nullptr, nullptr}, 123, L"tmp57B"},
      {{L"tmp57B", nullptr}, 123, L"tmp57C"},
      {{L"tmp53E7", nullptr}, 999, L"tmp53E8"},
      {{L"tmp5FFFF", L"tmp50"}, 0xFFFF, L"tmp51"},
  };
  for (const auto& c : cases) {
    for (const wchar_t* name : c.existing)
      if (name && !PathExists(here + L"\\" + name)) Touch(here + L"\\" + name);
    EXPECT_EQ(here + L"\\" + c.expected,
              detail::MakeUniqueFileName(here + L"\\", L"tmp", 5, c.counter));
  }
}

TEST(MakeUniqueFileName, TrimsBackslashesThenSlashes) {
  // Trailing backslashes go first, then slashes. In "\/" the slash shields the backslash, which
  // stays and is joined by the separator.
  EXPECT_EQ(L"C:\\no dir\\\\tmp57B", detail::MakeUniqueFileName(L"C:\\no dir\\/", L"tmp", 5, 123));
  EXPECT_EQ(L"C:\\no dir\\tmp0A", detail::MakeUniqueFileName(L"C:\\no dir\\\\", L"tmp", 0, 10));
}

TEST(MakeUniqueFileName, GivesFreshNamesInTheDirectory) {
  const std::wstring here = CurrentDirectory();
  std::set<std::wstring> names;
  for (int i = 0; i < 3; ++i) {
    const std::wstring name = MakeUniqueFileName(here, L"u");
    ASSERT_EQ(0u, name.find(here + L"\\u")) << name;
    EXPECT_FALSE(PathExists(name));
    // Occupies the name, so the next call has to find another.
    Touch(name);
    names.insert(name);
  }
  EXPECT_EQ(3u, names.size());
}

}  // namespace
