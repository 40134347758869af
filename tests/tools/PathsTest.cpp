#include "tools/Paths.h"

#include "tools/HandleTypes.h"

#include "support/WineDrive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Tools::FileTools;

const std::wstring::size_type npos = std::wstring::npos;

// Built by a static initialiser of this file, which may run before those of
// the library's own files.
const std::wstring prefixedAtStart = AddLongPathPrefix(L"C:\\a");
const std::wstring uncPrefixAtStart = LongUncPathPrefix;

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

TEST(PathStrings, SeparatorAndCharacterTests) {
  EXPECT_TRUE(EndsWithChar(L"", L'\\'));
  EXPECT_TRUE(EndsWithChar(L"a\\", L'\\'));
  EXPECT_FALSE(EndsWithChar(L"a\\b", L'\\'));
  EXPECT_FALSE(StartsWithChar(L"", L'\\'));
  EXPECT_TRUE(StartsWithChar(L"\\a\\", L'\\'));
  EXPECT_FALSE(StartsWithChar(L"a\\", L'\\'));
  EXPECT_TRUE(IsPathSeparator(L'/'));
  EXPECT_TRUE(IsPathSeparator(L'\\'));
  EXPECT_FALSE(IsPathSeparator(L':'));

  const struct {
    const wchar_t* path;
    std::wstring::size_type expected;
  } cases[] = {
      {L"a/b\\c", 3}, {L"a\\b/c", 3}, {L"a\\b\\", npos}, {L"a/", npos}, {L"abc", npos}, {L"", npos},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.expected, FindLastPathSeparator(c.path)) << Narrow(c.path);
}

// Every string function of one path, case by case.
TEST(PathStrings, SplittingRootsAndNormalising) {
  typedef std::function<std::wstring(const std::wstring&)> Fn;
  const Fn name = GetFileNamePart, directory = GetDirectoryPart, root = GetFileNameRoot,
           extension = GetFileExtension, parent = GetParentDirectory, pathRoot = GetPathRoot,
           normalise = NormalizePathSeparators;
  const struct {
    const char* function;
    Fn fn;
    const wchar_t* path;
    const wchar_t* expected;
  } cases[] = {
      {"name", name, L"C:\\dir\\file.txt", L"file.txt"},
      {"name", name, L"C:\\dir\\", L"C:\\dir\\"},
      {"name", name, L"file", L"file"},
      {"directory", directory, L"C:\\file", L"C:"},
      {"directory", directory, L"\\file", L""},
      {"directory", directory, L"C:\\dir\\", L""},
      {"root", root, L"C:\\a\\b.c.d", L"b.c"},
      {"extension", extension, L"C:\\a\\b.c.d", L"d"},
      {"root", root, L".profile", L""},
      {"extension", extension, L".profile", L"profile"},
      {"root", root, L"C:\\a.b\\file", L"file"},
      {"extension", extension, L"C:\\a.b\\file", L""},
      {"pathRoot", pathRoot, L"C:\\a", L"C:\\"},
      {"pathRoot", pathRoot, L"C:/a", L"C:/"},
      {"pathRoot", pathRoot, L"c:a", L"c:"},
      {"pathRoot", pathRoot, L"/a", L"\\"},
      {"pathRoot", pathRoot, L"\\\\srv\\share\\x", L"\\\\srv"},
      {"pathRoot", pathRoot, L"\\\\srv", L"\\\\srv"},
      {"pathRoot", pathRoot, L"//srv/x", L""},
      {"pathRoot", pathRoot, L"a\\b", L""},
      {"pathRoot", pathRoot, L"", L""},
      {"parent", parent, L"C:\\a\\b", L"C:\\a"},
      {"parent", parent, L"C:\\a", L"C:"},
      {"parent", parent, L"C:\\", L""},
      {"parent", parent, L"C:", L""},
      {"parent", parent, L"\\\\srv\\share", L"\\\\srv"},
      {"parent", parent, L"\\\\srv", L""},
      {"parent", parent, L"file", L""},
      {"normalise", normalise, L"C:/dir//", L"C:\\dir"},
      {"normalise", normalise, L"C:\\", L"C:\\"},
      {"normalise", normalise, L"/", L"\\"},
      // The root's own backslash stays: 'C:' would be the drive's current directory.
      {"normalise", normalise, L"C:\\\\", L"C:\\"},
      {"normalise", normalise, L"\\\\srv/share/", L"\\\\srv\\share"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(std::wstring(c.expected), c.fn(c.path)) << c.function << " of " << Narrow(c.path);
}

TEST(PathStrings, AbsolutePathKinds) {
  const struct {
    const wchar_t* path;
    bool driveRooted, unc;
  } cases[] = {
      {L"C:\\a", true, false},  {L"c:", true, false},      {L"\\a", true, false},
      {L"/a", true, false},     {L"\\\\srv", false, true}, {L"//srv", false, false},
      {L"1:\\a", false, false}, {L"a\\b", false, false},   {L"", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.driveRooted, IsDriveRootedPath(c.path)) << Narrow(c.path);
    EXPECT_EQ(c.unc, IsUncPath(c.path)) << Narrow(c.path);
    EXPECT_EQ(c.driveRooted || c.unc, IsAbsolutePath(c.path)) << Narrow(c.path);
  }
}

// Deleting any of these would empty a whole volume or share.
TEST(PathStrings, RootsInEverySpelling) {
  const std::wstring volume = L"Volume{01234567-89ab-cdef-0123-456789abcdef}";
  const std::wstring roots[] = {
      L"C:", L"C:\\", L"\\", L"\\\\server\\share\\", L"\\\\?\\C:\\", L"\\\\?\\UNC\\server\\share",
      L"\\\\?\\" + volume + L"\\", L"\\\\?\\" + volume, L"\\\\.\\" + volume + L"\\",
      L"\\\\?\\GLOBALROOT\\??\\C:\\", L"\\\\?\\GLOBALROOT\\GLOBAL??\\C:",
      L"\\\\?\\GLOBALROOT\\DosDevices\\" + volume + L"\\",
      L"\\\\?\\GLOBALROOT\\Device\\HarddiskVolume1\\",
      L"\\\\.\\GLOBALROOT\\Device\\HarddiskVolume1", L"//?/globalroot/device/harddiskvolume1/",
      L"\\\\?\\GLOBALROOT\\",
      // '.' and '..' behind the prefix, which the system
      // leaves and the shell resolves.
      L"\\\\?\\C:\\sub\\..", L"\\\\?\\C:\\.", L"\\\\?\\C:\\..", L"\\\\?\\C:\\sub\\..\\",
      L"\\\\?\\C:\\a\\.\\..\\..\\", L"\\\\?\\UNC\\server\\share\\dir\\..",
      // The object namespace's spelling of '\\\\?\\'.
      L"\\??\\C:\\", L"\\??\\C:", L"\\??\\C:\\sub\\..", L"\\??\\UNC\\server\\share",
      L"\\??\\" + volume + L"\\",
      // Disks and shares in the object namespace.
      L"\\\\?\\GLOBALROOT\\??\\UNC\\server\\share",
      L"\\\\?\\GLOBALROOT\\Device\\Harddisk0\\Partition1\\",
      L"\\\\?\\GLOBALROOT\\Device\\Mup\\server\\share\\",
      L"\\\\?\\GLOBALROOT\\Device\\LanmanRedirector\\server\\share",
      L"\\\\?\\GLOBALROOT\\Sessions\\0\\DosDevices\\00000000-0000c3a1\\C:\\"};
  for (const std::wstring& root : roots) EXPECT_TRUE(IsRootPath(root)) << Narrow(root);
  const std::wstring below[] = {
      L"C:\\dir",
      L"\\\\server\\share\\dir",
      L"\\\\?\\C:\\dir",
      L"\\\\?\\" + volume + L"\\dir",
      L"\\\\?\\GLOBALROOT\\??\\C:\\dir",
      L"\\\\?\\GLOBALROOT\\Device\\HarddiskVolume1\\dir",
      L"\\\\.\\GLOBALROOT\\Device\\HarddiskVolume1\\dir\\",
      L"\\\\?\\C:\\sub\\..\\dir",
      L"\\\\?\\C:\\.\\dir",
      L"\\??\\C:\\dir",
      L"\\??\\UNC\\server\\share\\dir",
      L"\\\\?\\GLOBALROOT\\??\\UNC\\server\\share\\dir",
      L"\\\\?\\GLOBALROOT\\Device\\Harddisk0\\Partition1\\dir",
      L"\\\\?\\GLOBALROOT\\Device\\HarddiskVolume1\\dir",
      L"\\\\?\\GLOBALROOT\\Device\\Mup\\server\\share\\dir",
      L"\\\\?\\GLOBALROOT\\Sessions\\0\\DosDevices\\00000000-0000c3a1\\C:\\dir",
      std::wstring(L"C:\\") + L'\0' + L"dir"};
  for (const std::wstring& path : below) EXPECT_FALSE(IsRootPath(path)) << Narrow(path);
}

TEST(PathStrings, SplitAtLastDotLooksAtTheWholePath) {
  std::wstring root, extension = L"kept";
  SplitAtLastDot(L"C:\\dir.x\\file", root, extension);
  EXPECT_EQ(L"C:\\dir", root);
  EXPECT_EQ(L"x\\file", extension);

  extension = L"kept";
  SplitAtLastDot(L"file", root, extension);
  EXPECT_EQ(L"file", root);
  EXPECT_EQ(L"kept", extension);
}

TEST(PathStrings, JoinPathPutsExactlyOneSeparatorBetween) {
  const struct {
    const wchar_t *directory, *name, *expected;
  } cases[] = {
      {L"C:\\dir", L"file", L"C:\\dir\\file"},  {L"C:\\dir\\", L"\\file", L"C:\\dir\\file"},
      {L"C:\\dir/", L"file", L"C:\\dir/file"},  {L"", L"\\file", L"file"},
      {L"C:\\dir", L"/file", L"C:\\dir\\file"}, {L"C:\\dir", L"\\\\file", L"C:\\dir\\\\file"},
      {L"C:\\dir", L"", L"C:\\dir\\"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(std::wstring(c.expected), JoinPath(c.directory, c.name))
        << Narrow(c.directory) << " + " << Narrow(c.name);
}

TEST(PathStrings, ShortenMiddle) {
  const std::wstring text = L"abcdefghijklmnopqrst";  // 20 characters
  EXPECT_EQ(L"abc...rst", ShortenMiddle(text, 10));
  EXPECT_EQ(L"abc...rst", ShortenMiddle(text, 9));
  EXPECT_EQ(L"...", ShortenMiddle(text, 3));
  EXPECT_EQ(text, ShortenMiddle(text, 20));
  EXPECT_EQ(text, ShortenMiddle(text, 100));
  // Below the ellipsis: cut, never a crash.
  EXPECT_EQ(L"ab", ShortenMiddle(text, 2));
  EXPECT_EQ(L"", ShortenMiddle(text, 0));
}

TEST(LongPathPrefixes, Texts) {
  EXPECT_EQ(L"\\\\?\\C:\\a", prefixedAtStart);
  EXPECT_EQ(L"\\\\?\\UNC\\", uncPrefixAtStart);
  EXPECT_EQ(L"\\\\?\\", LongPathPrefix);
  EXPECT_EQ(L"\\\\?\\UNC\\", LongUncPathPrefix);
  EXPECT_EQ(L"\\\\", UncPathPrefix);
}

TEST(LongPathPrefixes, AddAndRemove) {
  const struct {
    const wchar_t *path, *added;
  } adds[] = {
      {L"C:\\a", L"\\\\?\\C:\\a"},        {L"\\\\srv\\x", L"\\\\srv\\x"},
      {L"\\\\?\\C:\\a", L"\\\\?\\C:\\a"}, {L"\\\\?\\unc\\srv\\x", L"\\\\?\\unc\\srv\\x"},
      {L"a\\b", L"\\\\?\\a\\b"},
  };
  for (const auto& c : adds) {
    EXPECT_EQ(std::wstring(c.added), AddLongPathPrefix(c.path)) << Narrow(c.path);
    EXPECT_EQ(std::wstring(c.added), PrefixLongPath(c.path)) << Narrow(c.path);
  }

  const struct {
    const wchar_t *path, *removed;
  } removes[] = {
      {L"\\\\?\\unc\\srv\\x", L"\\\\srv\\x"},
      {L"\\\\?\\UNC\\srv\\x", L"\\\\srv\\x"},
      {L"\\\\?\\C:\\a", L"C:\\a"},
      {L"\\\\?\\c:\\a", L"c:\\a"},
      {L"C:\\a", L"C:\\a"},
      {L"\\\\srv\\x", L"\\\\srv\\x"},
  };
  for (const auto& c : removes) {
    EXPECT_EQ(std::wstring(c.removed), RemoveLongPathPrefix(c.path)) << Narrow(c.path);
    EXPECT_EQ(std::wstring(c.removed), UnprefixLongPath(c.path)) << Narrow(c.path);
  }

  EXPECT_TRUE(StartsWithLongPathPrefix(L"\\\\?\\C:"));
  EXPECT_FALSE(StartsWithLongPathPrefix(L"\\\\?"));
  EXPECT_TRUE(StartsWithLongUncPathPrefix(L"\\\\?\\uNc\\srv"));
  EXPECT_FALSE(StartsWithLongUncPathPrefix(L"x\\\\?\\UNC\\srv"));
}

TEST(PathPredicates, IgnoreCaseAndCompareLengths) {
  EXPECT_TRUE(IsDescendantOf(L"C:\\A\\B")(L"c:\\a"));
  EXPECT_FALSE(IsDescendantOf(L"C:\\A\\B")(L"C:\\A\\B"));
  EXPECT_TRUE(IsDescendantOf(L"C:\\ab")(L"C:\\a"));  // a plain text test
  EXPECT_FALSE(IsDescendantOf(L"C:\\b\\c")(L"C:\\a"));
  EXPECT_FALSE(IsDescendantOf(L"C:")(L"C:\\a"));

  EXPECT_TRUE(IsAncestorOf(L"c:\\a")(L"C:\\A\\B"));
  EXPECT_FALSE(IsAncestorOf(L"C:\\a")(L"C:\\A"));
  EXPECT_FALSE(IsAncestorOf(L"C:\\a\\b")(L"C:\\a"));

  EXPECT_TRUE(ParentDirectoryEquals(L"C:\\Dir\\file")(L"c:\\dir"));
  EXPECT_FALSE(ParentDirectoryEquals(L"C:\\Dir\\file")(L"c:\\dir\\file"));
  EXPECT_TRUE(ParentDirectoryEquals(L"C:\\")(L""));

  EXPECT_TRUE(EqualsNoCase(L"C:\\Dir")(L"c:\\dIR"));
  EXPECT_FALSE(EqualsNoCase(L"C:\\Dir")(L"C:\\Dir\\"));
}

// Queries against a few entries made in the scratch folder.
class PathQueries : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t buffer[MAX_PATH] = {};
    ASSERT_NE(0u, ::GetCurrentDirectoryW(MAX_PATH, buffer));
    cwd_ = buffer;
    Make(L"q_dir");
    Make(L"q_dir\\sub");
    Tools::FileHandle file(::CreateFileW(L"q_dir\\A long file name.text", GENERIC_WRITE, 0, NULL,
                                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL));
    ASSERT_TRUE(file.IsValid());
  }

  void TearDown() override {
    for (auto level = deep_.rbegin(); level != deep_.rend(); ++level)
      ::RemoveDirectoryW(level->c_str());
    ::DeleteFileW(L"q_dir\\A long file name.text");
    ::RemoveDirectoryW(L"q_dir\\sub");
    ::RemoveDirectoryW(L"q_dir");
  }

  void Make(const wchar_t* directory) {
    ASSERT_TRUE(::CreateDirectoryW(directory, NULL) || ::GetLastError() == ERROR_ALREADY_EXISTS);
  }

  std::wstring Full(const std::wstring& relative) const { return JoinPath(cwd_, relative); }

  std::wstring cwd_;
  std::vector<std::wstring> deep_;  // prefixed, outermost first
};

TEST_F(PathQueries, ExistsAndIsDirectoryInEveryPathForm) {
  const struct {
    std::wstring path;
    bool exists, directory;
  } cases[] = {
      {Full(L"q_dir"), true, true},
      {Full(L"q_dir\\A long file name.text"), true, false},
      {Full(L"q_dir\\missing"), false, false},
      // Forms the long prefix would spoil: relative, with slashes, with '..'.
      {L"q_dir", true, true},
      {L"q_dir\\A long file name.text", true, false},
      {L"q_dir\\missing", false, false},
      {Full(L"q_dir/sub"), true, true},
      {Full(L"q_dir\\sub\\..\\A long file name.text"), true, false},
      {L"", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.exists, PathExists(c.path)) << Narrow(c.path);
    EXPECT_EQ(c.directory, IsDirectory(c.path)) << Narrow(c.path);
  }
}

// Beyond MAX_PATH only the long prefix reaches the file.
TEST_F(PathQueries, PathsLongerThanMaxPath) {
  std::wstring deep = Full(L"q_dir\\sub");
  while (deep.size() < cwd_.size() + MAX_PATH + 20) {
    deep = JoinPath(deep, std::wstring(60, L'd'));
    deep_.push_back(LongPathPrefix + deep);
    ASSERT_TRUE(::CreateDirectoryW(deep_.back().c_str(), NULL)) << ::GetLastError();
  }
  EXPECT_TRUE(PathExists(deep));
  EXPECT_TRUE(IsDirectory(deep));
  EXPECT_FALSE(PathExists(deep + L"\\missing"));
  std::wstring relative = deep.substr(cwd_.size() + 1);
  ASSERT_GE(relative.size(), static_cast<std::size_t>(MAX_PATH));
  std::replace(relative.begin(), relative.end(), L'\\', L'/');
  EXPECT_TRUE(IsDirectory(relative)) << Narrow(relative);
  EXPECT_TRUE(IsDirectory(relative + L"/../" + GetFileNamePart(deep)));
  EXPECT_EQ(deep + L"\\m1", FindTopMissingDirectory(deep + L"\\m1\\m2"));
  std::wstring out;
  EXPECT_EQ(0u, QueryLongPathName(deep, out));
  EXPECT_EQ(deep, out);
}

TEST_F(PathQueries, FindTopMissingDirectoryStopsBelowTheRoot) {
  EXPECT_EQ(Full(L"q_dir\\b"), FindTopMissingDirectory(Full(L"q_dir\\b\\c")));
  EXPECT_EQ(Full(L"q_dir\\b"), FindTopMissingDirectory(Full(L"q_dir\\b")));
  EXPECT_EQ(Full(L"q_none"), FindTopMissingDirectory(Full(L"q_none\\b\\c")));
  EXPECT_EQ(L"C:\\ardentwick-missing", FindTopMissingDirectory(L"C:\\ardentwick-missing\\b\\c"));
  EXPECT_EQ(L"C:\\ardentwick-missing", FindTopMissingDirectory(L"C:\\ardentwick-missing"));
}

TEST_F(PathQueries, FullLongPaths) {
  EXPECT_EQ(LongPathPrefix + Full(L"q_dir\\x"), ToFullLongPath(L"q_dir\\x"));
  EXPECT_EQ(LongPathPrefix + Full(L"q_dir\\x"), ToFullLongPath(L"q_dir/sub/../x"));
  EXPECT_EQ(L"\\\\?\\UNC\\srv\\share\\x", ToFullLongPath(L"\\\\srv\\share\\x"));
  EXPECT_EQ(L"\\\\?\\unc\\srv", ToFullLongPath(L"\\\\?\\unc\\srv"));
  // A prefixed path is returned as it is, but never one holding a NUL.
  EXPECT_EQ(L"", ToFullLongPath(L"\\\\?\\C:\\a" + std::wstring(1, L'\0') + L"b"));
  EXPECT_EQ(L"", ToFullLongPath(L""));

  std::wstring path = L"q_dir";
  EXPECT_TRUE(GetFullPath(path));
  EXPECT_EQ(Full(L"q_dir"), path);
  path = L"";
  EXPECT_FALSE(GetFullPath(path));
}

TEST_F(PathQueries, ShortAndLongNamesRoundTrip) {
  const std::wstring longPath = Full(L"q_dir\\A long file name.text");
  const std::wstring shortPath = GetShortPath(longPath);
  ASSERT_FALSE(shortPath.empty());
  EXPECT_FALSE(HasLongPathPrefix(shortPath));
  EXPECT_NE(L"A long file name.text", GetFileNamePart(shortPath));

  std::wstring out;
  EXPECT_EQ(0u, QueryLongPathName(shortPath, out));
  EXPECT_EQ(longPath, out);
  out.clear();
  EXPECT_EQ(0u, QueryShortPathName(longPath, out));
  EXPECT_EQ(shortPath, out);

  // Relative input keeps working and stays relative.
  out.clear();
  EXPECT_EQ(0u, QueryLongPathName(L"q_dir\\A long file name.text", out));
  EXPECT_EQ(L"q_dir\\A long file name.text", out);
}

TEST_F(PathQueries, NameQueriesOfMissingPathsReportTheError) {
  std::wstring out = L"untouched";
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), QueryLongPathName(Full(L"q_dir\\none"), out));
  EXPECT_EQ(L"untouched", out);
  EXPECT_NE(0u, QueryShortPathName(Full(L"q_none\\none"), out));
  EXPECT_EQ(L"untouched", out);

  EXPECT_EQ(L"", GetShortPath(Full(L"q_dir\\none")));
  EXPECT_NE(0u, ::GetLastError());
}

TEST_F(PathQueries, OrdinaryDirectoriesHaveNoReparsePoint) {
  EXPECT_FALSE(PathHasReparsePoint(Full(L"q_dir\\sub\\x")));
  EXPECT_FALSE(PathHasReparsePoint(L"q_dir/sub/"));
  EXPECT_FALSE(PathHasReparsePoint(L""));
}

TEST_F(PathQueries, LinkOnTheWayIsAReparsePoint) {
  if (!TestSupport::CanMakeSymbolicLinks()) GTEST_SKIP() << "no symbolic links here";
  ASSERT_TRUE(TestSupport::MakeSymbolicLink(Full(L"q_link"), Full(L"q_dir")));
  EXPECT_TRUE(PathHasReparsePoint(Full(L"q_link\\sub\\x")));
  EXPECT_TRUE(PathHasReparsePoint(Full(L"q_link\\x")));
  EXPECT_FALSE(PathHasReparsePoint(Full(L"q_link"))) << "the last component is not on the way";
}

TEST(PathDrives, DriveTypes) {
  EXPECT_EQ(static_cast<UINT>(DRIVE_FIXED), GetPathDriveType(L"C:\\windows\\x"));
  EXPECT_EQ(static_cast<UINT>(DRIVE_NO_ROOT_DIR), GetPathDriveType(L"Q:\\x"));
}

TEST(PathDrives, DevicePathToDrivePathMatchesWholeComponents) {
  wchar_t target[MAX_PATH] = {};
  ASSERT_NE(0u, ::QueryDosDeviceW(L"C:", target, MAX_PATH));
  const std::wstring device = target;

  EXPECT_EQ(L"C:\\x\\y", DevicePathToDrivePath(device + L"\\x\\y", L"fallback"));
  EXPECT_EQ(L"C:/x", DevicePathToDrivePath(device + L"/x", L"fallback"));
  EXPECT_EQ(L"fallback", DevicePathToDrivePath(device, L"fallback"));
  EXPECT_EQ(L"fallback", DevicePathToDrivePath(device + L"0\\x", L"fallback"));
  EXPECT_EQ(L"fallback", DevicePathToDrivePath(L"\\Device\\Nothing\\x", L"fallback"));
  // The system would read the path only up to a NUL.
  EXPECT_EQ(L"fallback",
            DevicePathToDrivePath(device + L"\\x" + std::wstring(1, L'\0') + L"y", L"fallback"));
}

// Another program maps and unmaps a drive letter meanwhile: a list of the
// drives grows between the calls that size and read it, and may even miss
// C: while the other drive is being defined. The lookups run from before
// the first change until after the last of a known number of changes.
TEST(PathDrives, DevicePathToDrivePathWhileTheDrivesChange) {
  const int kChanges = 200;
  wchar_t target[MAX_PATH] = {};
  ASSERT_NE(0u, ::QueryDosDeviceW(L"C:", target, MAX_PATH));
  const std::wstring device = target;
  wchar_t current[MAX_PATH] = {};
  ASSERT_NE(0u, ::GetCurrentDirectoryW(MAX_PATH, current));
  const std::wstring folder = std::wstring(current) + L"\\changing";
  ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
  {
    TestSupport::MappedDrive probe(L'K', folder);
    if (!probe.Mapped()) {
      ::RemoveDirectoryW(folder.c_str());
      GTEST_SKIP() << "no drive can be mapped here";
    }
  }

  Tools::ProcessHandle looking(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  Tools::ProcessHandle changed(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  ASSERT_TRUE(looking && changed);
  int mapped = 0;  // only mappings that took place count
  std::thread mapper([&] {
    ::WaitForSingleObject(looking.Get(), INFINITE);
    while (mapped < kChanges) {
      TestSupport::MappedDrive drive(L'K', folder);
      if (!drive.Mapped()) break;
      ++mapped;
    }
    ::SetEvent(changed.Get());
  });
  int lookups = 0;
  int wrong = 0;
  ::SetEvent(looking.Get());
  do {
    if (DevicePathToDrivePath(device + L"\\x", L"fallback") != L"C:\\x") ++wrong;
    ++lookups;
  } while (::WaitForSingleObject(changed.Get(), 0) == WAIT_TIMEOUT);
  mapper.join();
  ::RemoveDirectoryW(folder.c_str());
  EXPECT_EQ(kChanges, mapped) << "a mapping failed";
  EXPECT_EQ(0, wrong) << "of " << lookups << " lookups during " << mapped << " changes";
}

TEST(PathModules, ModuleDirectory) {
  wchar_t file[MAX_PATH] = {};
  ASSERT_NE(0u, ::GetModuleFileNameW(NULL, file, MAX_PATH));
  const std::wstring directory = GetModuleDirectory(NULL);
  ASSERT_FALSE(directory.empty());
  EXPECT_FALSE(IsPathSeparator(directory[directory.size() - 1]));
  EXPECT_TRUE(IsDirectory(directory));
  EXPECT_TRUE(PathExists(JoinPath(directory, GetFileNamePart(file))));

  EXPECT_EQ(L"", GetModuleDirectory(reinterpret_cast<HMODULE>(0x10)));
}

}  // namespace
