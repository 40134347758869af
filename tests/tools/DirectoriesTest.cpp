// Directory trees made and deleted, file size and time, access tests, moves
// that roll back the directories they made, and copies under free names.
// Everything happens in the test's scratch folder.

#include "tools/Directories.h"

#include "tools/CdaTracks.h"
#include "tools/FileToolsErrors.h"
#include "tools/Paths.h"

#include "support/Thrown.h"
#include "support/WineDrive.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <winioctl.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Tools::FileTools;
namespace Info = Tools::FileTools::ErrorInfo;

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

class Directories : public ::testing::Test {
 protected:
  // Full path of a scratch-folder entry.
  std::wstring full;

  void SetUp() override {
    full = ToFullLongPath(L"work");
    ASSERT_FALSE(full.empty());
    full = RemoveLongPathPrefix(full);
    ASSERT_TRUE(::CreateDirectoryW(full.c_str(), nullptr));
  }

  void TearDown() override {
    ::SetFileAttributesW((full + L"\\ro\\locked").c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteDirectory(full);
    EXPECT_FALSE(PathExists(full)) << "scratch left behind";
  }

  std::wstring At(const std::wstring& relative) const { return full + L"\\" + relative; }

  static void Put(const std::wstring& path, const std::string& bytes = "hello") {
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    DWORD written = 0;
    ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::CloseHandle(file);
    ASSERT_EQ(bytes.size(), written);
  }
};

TEST_F(Directories, CreateCountsAnythingThereAsSuccess) {
  EXPECT_TRUE(CreateDirectoryIfMissing(full));
  Put(At(L"file"));
  EXPECT_TRUE(CreateDirectoryIfMissing(At(L"file")));
  EXPECT_FALSE(CreateDirectoryIfMissing(At(L"no\\such")));
  EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND), ::GetLastError());
}

TEST_F(Directories, CreateTreeMakesEveryLevel) {
  EXPECT_TRUE(CreateDirectoryTree(At(L"a\\b\\c")));
  EXPECT_TRUE(IsDirectory(At(L"a\\b\\c")));
  EXPECT_TRUE(CreateDirectoryTree(At(L"a\\b\\c\\")));
  // Relative to the current directory, and with slashes.
  EXPECT_TRUE(CreateDirectoryTree(L"work/r1/r2"));
  EXPECT_TRUE(IsDirectory(At(L"r1\\r2")));

  EXPECT_FALSE(CreateDirectoryTree(static_cast<const wchar_t*>(nullptr)));
  EXPECT_TRUE(CreateDirectoryTree(At(L"w1\\w2").c_str()));

  // A file on the way stops it.
  Put(At(L"f"));
  EXPECT_FALSE(CreateDirectoryTree(At(L"f\\x\\y")));
  EXPECT_FALSE(PathExists(At(L"f\\x")));

  // A path without the prefix it is asked for is refused untouched.
  EXPECT_FALSE(CreateDirectoryLevels(At(L"p"), LongPathPrefix));
  EXPECT_FALSE(PathExists(At(L"p")));
}

TEST_F(Directories, DeleteTreeRemovesEverythingOrStopsAtReadOnly) {
  ASSERT_TRUE(CreateDirectoryTree(At(L"t\\sub\\deeper")));
  Put(At(L"t\\one"));
  Put(At(L"t\\sub\\two"));
  Put(At(L"t\\sub\\deeper\\three"));
  EXPECT_TRUE(DeleteDirectoryTree(At(L"t")));
  EXPECT_FALSE(PathExists(At(L"t")));

  // Trailing separators are no part of the name.
  ASSERT_TRUE(CreateDirectoryTree(At(L"t2\\sub")));
  Put(At(L"t2\\sub\\file"));
  EXPECT_TRUE(DeleteDirectory(At(L"t2\\")));
  EXPECT_FALSE(PathExists(At(L"t2")));

  EXPECT_FALSE(DeleteDirectoryTree(At(L"missing")));
  EXPECT_FALSE(DeleteDirectoryTree(L""));
  EXPECT_TRUE(PathExists(full));

  ASSERT_TRUE(CreateDirectoryTree(At(L"ro")));
  Put(At(L"ro\\locked"));
  ASSERT_TRUE(::SetFileAttributesW(At(L"ro\\locked").c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(DeleteDirectoryTree(At(L"ro")));
  EXPECT_TRUE(PathExists(At(L"ro\\locked")));
}

// A linked directory is unlinked at most, never emptied: what it points to
// keeps its content.
TEST_F(Directories, LinkedDirectoryEntryIsNotDescended) {
  ASSERT_TRUE(CreateDirectoryTree(At(L"target")));
  Put(At(L"target\\kept"));
  WIN32_FIND_DATAW entry;
  ::ZeroMemory(&entry, sizeof(entry));
  entry.dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
  lstrcpyW(entry.cFileName, L"target");
  DeleteDirectoryEntry(full, entry);
  EXPECT_TRUE(PathExists(At(L"target\\kept")));

  for (const wchar_t* dots : {L".", L".."}) {
    entry.dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY;
    lstrcpyW(entry.cFileName, dots);
    EXPECT_TRUE(DeleteDirectoryEntry(full, entry));
  }
  EXPECT_TRUE(PathExists(At(L"target\\kept")));
}

// Makes link a junction to target (both full paths); false when the file
// system will not have it.
bool MakeJunction(const std::wstring& link, const std::wstring& target) {
  if (!::CreateDirectoryW(link.c_str(), nullptr)) return false;
  HANDLE handle = ::CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const std::wstring substitute = L"\\??\\" + target;
  // Mount-point reparse data: tag, sizes, then both names, each ending in NUL.
  std::vector<unsigned char> data(8 + 8 + (substitute.size() + 2) * sizeof(wchar_t), 0);
  const WORD nameBytes = static_cast<WORD>(substitute.size() * sizeof(wchar_t));
  DWORD* tag = reinterpret_cast<DWORD*>(&data[0]);
  WORD* words = reinterpret_cast<WORD*>(&data[4]);
  *tag = IO_REPARSE_TAG_MOUNT_POINT;
  words[0] = static_cast<WORD>(data.size() - 8);              // data length
  words[2] = 0;                                               // substitute offset
  words[3] = nameBytes;                                       // substitute length
  words[4] = static_cast<WORD>(nameBytes + sizeof(wchar_t));  // print offset
  words[5] = 0;                                               // print length
  std::copy(substitute.begin(), substitute.end(), reinterpret_cast<wchar_t*>(&data[16]));
  DWORD returned = 0;
  const BOOL set =
      ::DeviceIoControl(handle, FSCTL_SET_REPARSE_POINT, &data[0], static_cast<DWORD>(data.size()),
                        nullptr, 0, &returned, nullptr);
  const DWORD error = ::GetLastError();
  ::CloseHandle(handle);
  if (!set) ::RemoveDirectoryW(link.c_str());
  ::SetLastError(error);
  return set != FALSE;
}

TEST_F(Directories, JunctionInsideTheTreeKeepsWhatItPointsTo) {
  ASSERT_TRUE(CreateDirectoryTree(At(L"outside")));
  Put(At(L"outside\\kept"));
  ASSERT_TRUE(CreateDirectoryTree(At(L"tree")));
  if (!MakeJunction(At(L"tree\\link"), At(L"outside")))
    GTEST_SKIP() << "no junctions here: error " << ::GetLastError();
  ASSERT_TRUE(PathExists(At(L"tree\\link\\kept")));
  EXPECT_TRUE(DeleteDirectoryTree(At(L"tree")));
  EXPECT_FALSE(PathExists(At(L"tree")));
  EXPECT_TRUE(PathExists(At(L"outside\\kept")));
}

// The three deleting calls, each telling whether it reported success.
const struct DeletingCall {
  const char* name;
  std::function<bool(const std::wstring&)> deleted;
} deletingCalls[] = {
    {"DeleteDirectoryTree", [](const std::wstring& p) { return DeleteDirectoryTree(p); }},
    {"DeleteDirectory", [](const std::wstring& p) { return DeleteDirectory(p); }},
    {"DeleteWithShell", [](const std::wstring& p) { return DeleteWithShell(p) == 0; }},
};

// A drive mapped onto a folder of the scratch folder stands in for a real
// one: nothing but a path shown to lie below its root may be deleted, in
// any spelling; whatever else is named is refused untouched.
class MappedDriveDeletion : public Directories {
 protected:
  void SetUp() override {
    Directories::SetUp();
    ASSERT_TRUE(CreateDirectoryTree(At(L"drive\\sub")));
    Put(At(L"drive\\sub\\file"));
    Put(At(L"drive\\top"));
    drive_.reset(new TestSupport::MappedDrive(L'R', At(L"drive")));
    if (!drive_->Mapped()) GTEST_SKIP() << "no drive can be mapped here";
    ASSERT_TRUE(PathExists(L"R:\\sub\\file"));
    wchar_t current[MAX_PATH] = {};
    ASSERT_NE(0u, ::GetCurrentDirectoryW(MAX_PATH, current));
    current_ = current;
  }
  void TearDown() override {
    if (!current_.empty()) ::SetCurrentDirectoryW(current_.c_str());
    drive_.reset();
    Directories::TearDown();
  }
  std::unique_ptr<TestSupport::MappedDrive> drive_;
  std::wstring current_;
};

TEST_F(MappedDriveDeletion, EverythingButAPathBelowARootIsRefusedUntouched) {
  const std::wstring volume = L"Volume{01234567-89ab-cdef-0123-456789abcdef}";
  const std::wstring refused[] = {
      // Roots.
      L"R:", L"R:\\", L"R:/", L"R:\\\\", L"\\", L"/", L"R:\\sub\\..", L"R:\\sub\\..\\.",
      L"\\\\?\\R:", L"\\\\?\\R:\\", L"\\\\server", L"\\\\server\\share", L"\\\\server\\share\\",
      L"\\\\?\\UNC\\server", L"\\\\?\\UNC\\server\\share", L"\\\\?\\UNC\\server\\share\\",
      L"\\\\?\\", L"\\\\?\\GLOBALROOT\\??\\R:\\", L"\\\\.\\R:\\",
      // '.' and '..' behind the prefix, where the system does not resolve them.
      L"\\\\?\\R:\\sub\\..", L"\\\\?\\R:\\.", L"\\\\?\\R:\\..", L"\\\\?\\R:\\sub\\..\\",
      L"\\\\?\\R:\\sub\\.", L"\\\\?\\R:\\sub\\..\\..", L"\\\\?\\R:\\sub/..",
      L"\\\\?\\UNC\\server\\share\\..",
      // The object namespace's own spellings.
      L"\\??\\R:\\", L"\\??\\R:", L"\\??\\R:\\sub", L"\\??\\R:\\sub\\..",
      L"\\??\\UNC\\server\\share", L"\\??\\UNC\\server\\share\\dir",
      L"\\\\?\\GLOBALROOT\\??\\UNC\\server\\share",
      L"\\\\?\\GLOBALROOT\\Device\\Harddisk0\\Partition1\\",
      L"\\\\?\\GLOBALROOT\\Device\\Mup\\server\\share\\",
      L"\\\\?\\GLOBALROOT\\Device\\LanmanRedirector\\server\\share",
      L"\\\\?\\GLOBALROOT\\Sessions\\0\\DosDevices\\00000000-0000c3a1\\R:\\",
      L"\\\\?\\GLOBALROOT\\Sessions\\0\\DosDevices\\00000000-0000c3a1\\R:\\sub",
      L"\\\\?\\" + volume + L"\\", L"\\\\?\\" + volume + L"\\sub", L"\\\\.\\R:\\sub", L"\\\\.\\R:",
      L"//?/R:/sub", L"//./R:/sub",
      // Device names, streams and wildcards.
      L"nul", L"R:\\sub\\con.txt", L"R:\\sub\\COM\u00B9", L"R:\\sub::$DATA", L"R:\\*", L"R:\\su?"};
  // '\' and relative paths stand for the mapped drive, and 'R:' for its
  // current directory, which need not be its root.
  for (const wchar_t* here : {L"R:\\", L"R:\\sub"}) {
    ASSERT_TRUE(::SetCurrentDirectoryW(here));
    for (const auto& call : deletingCalls) {
      for (const std::wstring& path : refused) {
        ::SetLastError(0);
        EXPECT_FALSE(call.deleted(path))
            << call.name << " " << Narrow(path) << " from " << Narrow(here);
        EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), ::GetLastError())
            << call.name << " " << Narrow(path) << " from " << Narrow(here);
        ASSERT_TRUE(PathExists(L"R:\\sub\\file") && PathExists(L"R:\\top"))
            << call.name << " " << Narrow(path) << " from " << Narrow(here);
      }
    }
  }
}

// A path below the root deletes, in every form, and nothing beside it goes.
TEST_F(MappedDriveDeletion, PathsBelowTheRootDeleteOnlyThemselves) {
  ASSERT_TRUE(::SetCurrentDirectoryW(L"R:\\"));
  const struct {
    const wchar_t* path;
    const wchar_t* gone;
  } cases[] = {
      {L"R:\\a", L"a"}, {L"\\\\?\\R:\\b\\", L"b"}, {L"R:/c/", L"c"},        {L"d", L"d"},
      {L"\\e", L"e"},   {L"R:\\ab\\..\\f", L"f"},  {L"\\\\?\\r:\\g", L"g"}, {L"R:\\a b", L"a b"},
  };
  const wchar_t* const kept[] = {L"ab", L"sub", L"aa", L"x"};
  for (const auto& call : deletingCalls) {
    for (const auto& c : cases) {
      for (const wchar_t* name : {c.gone, L"ab", L"aa", L"x"}) {
        ASSERT_TRUE(CreateDirectoryTree(std::wstring(L"R:\\") + name + L"\\in"));
        if (!PathExists(std::wstring(L"R:\\") + name + L"\\in\\file"))
          Put(std::wstring(L"R:\\") + name + L"\\in\\file");
      }
      EXPECT_TRUE(call.deleted(c.path)) << call.name << " " << Narrow(c.path);
      EXPECT_FALSE(PathExists(std::wstring(L"R:\\") + c.gone))
          << call.name << " " << Narrow(c.path);
      for (const wchar_t* name : kept)
        EXPECT_TRUE(PathExists(std::wstring(L"R:\\") + name)) << call.name << " " << Narrow(c.path);
      EXPECT_TRUE(PathExists(L"R:\\sub\\file") && PathExists(L"R:\\top"));
    }
  }
}

// Behind the prefix a name is taken as it stands: 'x.' is not 'x'. The
// shell, which reads its path once more, is given only a path that means
// the same with and without the prefix.
TEST_F(MappedDriveDeletion, ALiteralNameIsNeverAnother) {
  for (const wchar_t* name : {L"x", L"x."}) {
    ASSERT_TRUE(::CreateDirectoryW((std::wstring(L"\\\\?\\R:\\") + name).c_str(), nullptr));
    Put(std::wstring(L"\\\\?\\R:\\") + name + L"\\file");
  }
  EXPECT_EQ(ERROR_INVALID_PARAMETER, DeleteWithShell(L"\\\\?\\R:\\x."));
  EXPECT_TRUE(PathExists(L"\\\\?\\R:\\x.\\file"));
  EXPECT_TRUE(PathExists(L"R:\\x\\file"));

  EXPECT_TRUE(DeleteDirectoryTree(L"\\\\?\\R:\\x."));
  EXPECT_FALSE(PathExists(L"\\\\?\\R:\\x."));
  EXPECT_TRUE(PathExists(L"R:\\x\\file"));

  // Listed below a plain path, 'x.' is still itself.
  ASSERT_TRUE(CreateDirectoryTree(L"R:\\tree"));
  for (const wchar_t* name : {L"y", L"y."}) {
    ASSERT_TRUE(::CreateDirectoryW((std::wstring(L"\\\\?\\R:\\tree\\") + name).c_str(), nullptr));
    Put(std::wstring(L"\\\\?\\R:\\tree\\") + name + L"\\file");
  }
  WIN32_FIND_DATAW entry;
  ::ZeroMemory(&entry, sizeof(entry));
  entry.dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY;
  lstrcpyW(entry.cFileName, L"y.");
  EXPECT_TRUE(DeleteDirectoryEntry(L"R:\\tree", entry));
  EXPECT_FALSE(PathExists(L"\\\\?\\R:\\tree\\y."));
  EXPECT_TRUE(PathExists(L"R:\\tree\\y\\file"));
  EXPECT_TRUE(DeleteDirectory(L"R:\\tree"));
  EXPECT_FALSE(PathExists(L"R:\\tree"));

  // An entry name is one name: never a way out of its directory, nor the
  // directory itself.
  for (const wchar_t* name : {L"..\\x", L"", L"\\", L"/"}) {
    lstrcpyW(entry.cFileName, name);
    ::SetLastError(0);
    EXPECT_FALSE(DeleteDirectoryEntry(L"R:\\sub", entry)) << Narrow(name);
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), ::GetLastError()) << Narrow(name);
  }
  EXPECT_TRUE(PathExists(L"R:\\x\\file"));
  EXPECT_TRUE(PathExists(L"R:\\sub\\file"));
}

// A linked directory, handed in itself or met in a listing, is unlinked at
// most: what it points to keeps its content. The links and their targets
// lie in the scratch folder, outside the fixture's tree.
TEST(DirectoryLinks, TargetOfALinkKeepsItsContent) {
  wchar_t current[MAX_PATH] = {};
  ASSERT_NE(0u, ::GetCurrentDirectoryW(MAX_PATH, current));
  const std::wstring here = current;
  ASSERT_TRUE(CreateDirectoryTree(here + L"\\outside\\inner"));
  HANDLE kept = ::CreateFileW((here + L"\\outside\\inner\\kept").c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, kept);
  ::CloseHandle(kept);
  ASSERT_TRUE(CreateDirectoryTree(here + L"\\tree"));
  const std::wstring listed = here + L"\\tree\\link";
  const std::wstring handed = here + L"\\link";
  if (!TestSupport::CanMakeSymbolicLinks()) GTEST_SKIP() << "no symbolic links here";
  ASSERT_TRUE(TestSupport::MakeSymbolicLink(listed, here + L"\\outside"));
  ASSERT_TRUE(TestSupport::MakeSymbolicLink(handed, here + L"\\outside"));
  ASSERT_NE(0u, ::GetFileAttributesW(handed.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT);

  DeleteDirectoryTree(handed);
  EXPECT_TRUE(PathExists(here + L"\\outside\\inner\\kept")) << "the directory itself";
  DeleteDirectory(handed + L"\\");
  EXPECT_TRUE(PathExists(here + L"\\outside\\inner\\kept")) << "the directory itself, full form";
  DeleteDirectoryTree(here + L"\\tree");
  EXPECT_TRUE(PathExists(here + L"\\outside\\inner\\kept")) << "a listed entry";
}

TEST_F(Directories, ShellDeletesTreeWithTrailingSeparators) {
  ASSERT_TRUE(CreateDirectoryTree(At(L"s\\inner")));
  Put(At(L"s\\inner\\file"));
  EXPECT_EQ(0, DeleteWithShell(At(L"s\\")));
  EXPECT_FALSE(PathExists(At(L"s")));
  ASSERT_TRUE(CreateDirectoryTree(At(L"s2")));
  EXPECT_EQ(0, DeleteWithShell(At(L"s2/\\")));
  EXPECT_FALSE(PathExists(At(L"s2")));
}

TEST_F(Directories, SizeTimeAndAccess) {
  Put(At(L"five"), "12345");
  EXPECT_EQ(5u, GetFileSize64(At(L"five")));
  WIN32_FILE_ATTRIBUTE_DATA data;
  ASSERT_TRUE(::GetFileAttributesExW(At(L"five").c_str(), GetFileExInfoStandard, &data));
  const unsigned long long expected =
      data.ftLastWriteTime.dwLowDateTime |
      (static_cast<unsigned long long>(data.ftLastWriteTime.dwHighDateTime) << 32);
  EXPECT_NE(0u, expected);
  EXPECT_EQ(expected, GetLastWriteTime(At(L"five")));

  for (const std::wstring& path : {At(L"missing"), full}) {
    EXPECT_EQ(0u, GetFileSize64(path));
    EXPECT_EQ(0u, GetLastWriteTime(path));
  }

  EXPECT_TRUE(CanOpenWithAccess(At(L"missing"), 0));
  EXPECT_FALSE(CanOpenWithAccess(At(L"missing"), GENERIC_READ));
  EXPECT_TRUE(CanOpenWithAccess(full, GENERIC_READ));
  EXPECT_TRUE(CanOpenWithAccess(At(L"five"), GENERIC_READ | GENERIC_WRITE));

  Tools::SharedFileHandle handle =
      OpenFileHandle(At(L"five"), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0);
  EXPECT_TRUE(handle.IsValid());
  EXPECT_FALSE(OpenFileHandle(At(L"missing"), GENERIC_READ, 0, OPEN_EXISTING, 0).IsValid());
}

TEST_F(Directories, MoveCreatesDirectoriesAndRemovesThemOnFailure) {
  Put(At(L"src"));
  EXPECT_EQ(0u, MovePath(At(L"src"), At(L"m1\\m2\\dst"), 0));
  EXPECT_TRUE(PathExists(At(L"m1\\m2\\dst")));
  EXPECT_FALSE(PathExists(At(L"src")));

  // The move's error, not the shell's; both new levels go again.
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), MovePath(At(L"src"), At(L"n1\\n2\\dst"), 0));
  EXPECT_FALSE(PathExists(At(L"n1")));
  // Levels that were there before stay.
  EXPECT_NE(0u, MovePath(At(L"src"), At(L"m1\\n3\\dst"), 0));
  EXPECT_TRUE(IsDirectory(At(L"m1\\m2")));
  EXPECT_FALSE(PathExists(At(L"m1\\n3")));

  // A file in the way of the directory is never deleted.
  Put(At(L"file"));
  Put(At(L"other"));
  EXPECT_NE(0u, MovePath(At(L"other"), At(L"file\\x"), 0));
  EXPECT_TRUE(PathExists(At(L"file")));
  EXPECT_FALSE(IsDirectory(At(L"file")));
  EXPECT_TRUE(PathExists(At(L"other")));

  // No directory part: nothing is moved and the result is an error.
  EXPECT_NE(0u, MovePath(At(L"other"), L"nodir", 0));
  EXPECT_TRUE(PathExists(At(L"other")));
}

std::vector<std::wstring> made;

bool RecordMade(const std::wstring& path) {
  made.push_back(path);
  return true;
}

TEST(DirectoryLevels, UncScanNeverMakesTheServerOrTheShare) {
  made.clear();
  EXPECT_TRUE(detail::CreateDirectoryTreeWith(L"\\\\server\\share\\a\\b", &RecordMade));
  const std::vector<std::wstring> levels = {L"\\\\?\\UNC\\server\\share\\a",
                                            L"\\\\?\\UNC\\server\\share\\a\\b"};
  EXPECT_EQ(levels, made);

  // The drive scan refuses a UNC path rather than make its server.
  made.clear();
  EXPECT_FALSE(detail::CreateDirectoryLevelsWith(L"\\\\?\\UNC\\server\\share\\a", LongPathPrefix,
                                                 &RecordMade));
  EXPECT_TRUE(made.empty());
}

std::wstring foreign;

// Someone else puts a folder into one of the new levels as the move fails.
BOOL WINAPI FailAfterAForeignFolder(LPCWSTR, LPCWSTR, DWORD) {
  ::CreateDirectoryW(foreign.c_str(), nullptr);
  ::SetLastError(ERROR_ACCESS_DENIED);
  return FALSE;
}

// Someone else makes a level that was missing, just before the move does.
BOOL WINAPI ForeignMakesTheLevel(LPCWSTR path, LPSECURITY_ATTRIBUTES security) {
  if (foreign == RemoveLongPathPrefix(path)) ::CreateDirectoryW(path, nullptr);
  return ::CreateDirectoryW(path, security);
}

BOOL WINAPI MoveRefused(LPCWSTR, LPCWSTR, DWORD) {
  ::SetLastError(ERROR_ACCESS_DENIED);
  return FALSE;
}

// The rollback removes the levels this move made, and only while empty.
TEST_F(Directories, MoveRollbackRemovesOnlyTheLevelsItMade) {
  const struct {
    const char* name;
    detail::LevelMaker makeLevel;
    detail::MoveCall move;
    const wchar_t* foreign;
  } cases[] = {
      {"a folder put into a new level", &::CreateDirectoryW, &FailAfterAForeignFolder,
       L"new\\foreign"},
      {"a missing level made meanwhile", &ForeignMakesTheLevel, &MoveRefused, L"new"},
  };
  Put(At(L"src"));
  for (const auto& c : cases) {
    foreign = At(c.foreign);
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED),
              detail::MovePathWith(At(L"src"), At(L"new\\deep\\dst"), 0, c.makeLevel, c.move))
        << c.name;
    EXPECT_FALSE(PathExists(At(L"new\\deep"))) << c.name;
    EXPECT_TRUE(IsDirectory(foreign)) << c.name;
    EXPECT_TRUE(PathExists(At(L"src"))) << c.name;
    DeleteDirectory(At(L"new"));
  }
}

struct CopyFailure {
  bool thrown = false;
  int line = 0;
  int code = -1;
  std::wstring path, directory, name;
};

CopyFailure CopyFailureOf(const std::wstring& source, const std::wstring& directory) {
  CopyFailure failure;
  const TestSupport::ThrowSite site = TestSupport::RecordThrown<FileCopyingError>(
      [&] { CopyFileInto(source, directory); },
      [&](const FileCopyingError& error) {
        if (const auto* code = boost::get_error_info<Info::OSErrorCodeTag>(error))
          failure.code = code->value();
        if (const auto* p = boost::get_error_info<Info::PathTag>(error)) failure.path = *p;
        if (const auto* d = boost::get_error_info<Info::DestinationDirectoryTag>(error))
          failure.directory = *d;
        if (const auto* n = boost::get_error_info<Info::DestinationFileNameTag>(error))
          failure.name = *n;
      });
  failure.thrown = site.thrown;
  failure.line = site.line;
  return failure;
}

TEST_F(Directories, CopyIntoTakesAFreeNameAndMakesTheDirectory) {
  ASSERT_TRUE(CreateDirectoryTree(At(L"in")));
  Put(At(L"in\\a.txt"), "payload");
  ASSERT_TRUE(CreateDirectoryTree(At(L"out")));
  Put(At(L"out\\a.txt"), "old");

  EXPECT_EQ(At(L"out\\a(2).txt"), CopyFileInto(At(L"in\\a.txt"), At(L"out\\")));
  EXPECT_EQ(7u, GetFileSize64(At(L"out\\a(2).txt")));
  EXPECT_EQ(3u, GetFileSize64(At(L"out\\a.txt"))) << "never overwritten";
  EXPECT_EQ(At(L"new\\deep\\a.txt"), CopyFileInto(At(L"in\\a.txt"), At(L"new\\deep")));
  EXPECT_EQ(7u, GetFileSize64(At(L"new\\deep\\a.txt")));
}

// A source whose name is a device name to the system (reachable only
// through the long prefix) is copied under a repaired name, not under one
// that would open the device.
TEST_F(Directories, CopyOfADeviceNamedFileTakesARepairedName) {
  Put(LongPathPrefix + At(L"aux.tar.gz"), "payload");
  EXPECT_EQ(At(L"out\\---.tar.gz"), CopyFileInto(LongPathPrefix + At(L"aux.tar.gz"), At(L"out")));
  EXPECT_EQ(7u, GetFileSize64(At(L"out\\---.tar.gz")));
  ::DeleteFileW((LongPathPrefix + At(L"aux.tar.gz")).c_str());
}

TEST_F(Directories, CopyFailuresCarryTheirDetails) {
  const CopyFailure missing = CopyFailureOf(At(L"missing.txt"), At(L"out"));
  ASSERT_TRUE(missing.thrown);
  EXPECT_EQ(ThrowSite::CopyFailed, missing.line);
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, missing.code);
  EXPECT_EQ(At(L"missing.txt"), missing.path);
  EXPECT_EQ(At(L"out"), missing.directory);
  EXPECT_EQ(L"missing.txt", missing.name);

  // The directory cannot be made: a file stands in its way.
  Put(At(L"blocker"));
  Put(At(L"a.txt"));
  const CopyFailure blocked = CopyFailureOf(At(L"a.txt"), At(L"blocker\\sub"));
  ASSERT_TRUE(blocked.thrown);
  EXPECT_EQ(ThrowSite::CopyTargetDirectory, blocked.line);
  EXPECT_NE(0, blocked.code);
  EXPECT_EQ(At(L"blocker\\sub"), blocked.directory);
  EXPECT_EQ(L"a.txt", blocked.name);
}

// The system reads a path only up to its first NUL: what stands behind one
// would be another path, or for the shell a second one to delete.
TEST_F(Directories, PathsHoldingANulAreRefusedUntouched) {
  ASSERT_TRUE(CreateDirectoryTree(At(L"sub")));
  Put(At(L"sub\\file"));
  Put(At(L"keep.txt"));
  Put(At(L"other"));
  const std::wstring nul(1, L'\0');
  const std::wstring below = At(L"sub") + nul + L"\\..\\..";
  const std::wstring keep = At(L"keep.txt") + nul + L".bak";
  const std::wstring made = At(L"made") + nul + L"\\x";

  const struct {
    const char* name;
    std::function<bool()> refused;
  } calls[] = {
      {"DeleteDirectoryTree", [&] { return !DeleteDirectoryTree(below); }},
      {"DeleteDirectory", [&] { return !DeleteDirectory(below); }},
      {"DeleteWithShell", [&] { return DeleteWithShell(At(L"sub") + nul + At(L"keep.txt")) != 0; }},
      {"DeleteDirectoryEntry",
       [&] {
         WIN32_FIND_DATAW entry;
         ::ZeroMemory(&entry, sizeof(entry));
         lstrcpyW(entry.cFileName, L"keep.txt");
         return !DeleteDirectoryEntry(full + nul + L"\\x", entry);
       }},
      {"CreateDirectoryIfMissing", [&] { return !CreateDirectoryIfMissing(made); }},
      {"CreateDirectoryTree", [&] { return !CreateDirectoryTree(made); }},
      {"CreateDirectoryLevels",
       [&] { return !CreateDirectoryLevels(LongPathPrefix + made, LongPathPrefix); }},
      {"MovePath source", [&] { return MovePath(keep, At(L"moved"), 0) != 0; }},
      {"MovePath destination",
       [&] { return MovePath(At(L"other"), keep, MOVEFILE_REPLACE_EXISTING) != 0; }},
      {"OpenFileHandle",
       [&] { return !OpenFileHandle(keep, GENERIC_WRITE, 0, CREATE_ALWAYS, 0).IsValid(); }},
      {"GetFileSize64", [&] { return GetFileSize64(keep) == 0; }},
      {"GetLastWriteTime", [&] { return GetLastWriteTime(keep) == 0; }},
      {"CanOpenWithAccess", [&] { return !CanOpenWithAccess(keep, GENERIC_READ); }},
      {"PathExists", [&] { return !PathExists(keep); }},
      {"IsDirectory", [&] { return !IsDirectory(At(L"sub") + nul + L"x"); }},
      {"GetFullPath",
       [&] {
         std::wstring path = keep;
         return !GetFullPath(path) && path == keep;
       }},
      {"ToFullLongPath", [&] { return ToFullLongPath(keep).empty(); }},
      {"FindTopMissingDirectory", [&] { return FindTopMissingDirectory(made).empty(); }},
      {"PathHasReparsePoint", [&] { return !PathHasReparsePoint(below + L"\\x"); }},
      {"QueryLongPathName",
       [&] {
         std::wstring out = L"kept";
         return QueryLongPathName(keep, out) == ERROR_INVALID_PARAMETER && out == L"kept";
       }},
      {"IsAudioCdDirectory", [&] { return !IsAudioCdDirectory(below); }},
  };
  for (const auto& call : calls) {
    ::SetLastError(0);
    EXPECT_TRUE(call.refused()) << call.name;
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), ::GetLastError()) << call.name;
  }
  const CopyFailure copy = CopyFailureOf(At(L"keep.txt"), made);
  EXPECT_TRUE(copy.thrown);
  EXPECT_EQ(ERROR_INVALID_PARAMETER, copy.code);

  EXPECT_TRUE(PathExists(At(L"sub\\file")));
  EXPECT_EQ(5u, GetFileSize64(At(L"keep.txt")));
  EXPECT_TRUE(PathExists(At(L"other")));
  EXPECT_FALSE(PathExists(At(L"made")));
  EXPECT_FALSE(PathExists(At(L"moved")));
}

}  // namespace
