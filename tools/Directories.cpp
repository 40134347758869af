#include "tools/Directories.h"

#include <shellapi.h>

#include <locale>
#include <vector>

#include <boost/algorithm/string/predicate.hpp>

#include "tools/FileNames.h"
#include "tools/FileToolsErrors.h"
#include "tools/Paths.h"
#include "tools/PathsBelowRoot.h"
#include "tools/StringTools.h"

namespace Tools {
namespace FileTools {

namespace {

const std::wstring::size_type npos = std::wstring::npos;

// The form handed to the move and copy calls. The plain prefix would spoil
// relative paths and slashes, so the full form is used where it can be had.
std::wstring ForLongCall(const std::wstring& path) {
  const std::wstring full = detail::FullLongPathOf(path);
  return full.empty() ? AddLongPathPrefix(path) : full;
}

bool IsDotEntry(const wchar_t* name) {
  return (name[0] == L'.' && name[1] == L'\0') ||
         (name[0] == L'.' && name[1] == L'.' && name[2] == L'\0');
}

bool MakeDirectoryAt(const std::wstring& path) {
  if (::CreateDirectoryW(path.c_str(), NULL)) return true;
  const DWORD error = ::GetLastError();
  return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

bool MakeLevels(const std::wstring& path, const std::wstring& prefix, detail::DirectoryMaker make) {
  if (!boost::algorithm::istarts_with(path, prefix, std::locale())) return false;
  std::wstring::size_type start = npos;
  if (prefix == LongUncPathPrefix) {
    // Behind the server and the share name.
    const std::wstring::size_type server = path.find(L'\\', prefix.size());
    const std::wstring::size_type share = server == npos ? npos : path.find(L'\\', server + 1);
    if (share != npos) start = share + 1;
  } else if (StartsWithLongUncPathPrefix(path)) {
    // The drive scan would make the server and the share.
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  } else {
    start = prefix.size() + 3;  // past 'C:\'
  }
  if (start != npos) {
    for (std::wstring::size_type at = path.find(L'\\', start); at != npos;
         at = path.find(L'\\', at + 1)) {
      if (!make(path.substr(0, at))) return false;
    }
  }
  return make(path);
}

bool MakeTree(const std::wstring& path, detail::DirectoryMaker make) {
  const std::wstring full = detail::FullLongPathOf(path);
  const std::wstring& prefix =
      StartsWithLongUncPathPrefix(full) ? LongUncPathPrefix : LongPathPrefix;
  return MakeLevels(full, prefix, make);
}

bool DeleteTreeAt(const std::wstring& directory);

// One entry at a checked long path: a file is deleted, a linked directory
// unlinked (what it points to is not ours), any other directory emptied and
// removed.
bool DeleteEntryAt(const std::wstring& path, DWORD attributes) {
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return ::DeleteFileW(path.c_str()) != FALSE;
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
    return ::RemoveDirectoryW(path.c_str()) != FALSE;
  return DeleteTreeAt(path);
}

// A checked long path without trailing separators: below it the listed
// names are taken literally.
bool DeleteTreeAt(const std::wstring& directory) {
  // A linked directory is unlinked; what it points to is not ours.
  const DWORD attributes = ::GetFileAttributesW(directory.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
      (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
    return ::RemoveDirectoryW(directory.c_str()) != FALSE;
  DWORD error = 0;
  {
    WIN32_FIND_DATAW entry;
    ::ZeroMemory(&entry, sizeof(entry));
    FindHandle listing(::FindFirstFileW((directory + L"\\*.*").c_str(), &entry));
    if (!listing.IsValid()) return false;
    do {
      const bool dots =
          (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && IsDotEntry(entry.cFileName);
      if (!dots && !DeleteEntryAt(directory + L"\\" + entry.cFileName, entry.dwFileAttributes))
        return false;
    } while (::FindNextFileW(listing.Get(), &entry));
    error = ::GetLastError();
  }  // the listing is closed before the directory goes
  return error == ERROR_NO_MORE_FILES && ::RemoveDirectoryW(directory.c_str()) != FALSE;
}

}  // namespace

bool CreateDirectoryIfMissing(const std::wstring& path) {
  if (RejectEmbeddedNul(path)) return false;
  return MakeDirectoryAt(path);
}

namespace detail {

bool CreateDirectoryLevelsWith(const std::wstring& path, const std::wstring& prefix,
                               DirectoryMaker make) {
  if (RejectEmbeddedNul(path)) return false;
  return MakeLevels(path, prefix, make);
}

bool CreateDirectoryTreeWith(const std::wstring& path, DirectoryMaker make) {
  if (RejectEmbeddedNul(path)) return false;
  return MakeTree(path, make);
}

}  // namespace detail

bool CreateDirectoryLevels(const std::wstring& path, const std::wstring& prefix) {
  return detail::CreateDirectoryLevelsWith(path, prefix, &MakeDirectoryAt);
}

bool CreateDirectoryTree(const std::wstring& path) {
  return detail::CreateDirectoryTreeWith(path, &MakeDirectoryAt);
}

bool CreateDirectoryTree(const wchar_t* path) {
  return path != NULL && CreateDirectoryTree(std::wstring(path));
}

bool DeleteDirectoryEntry(const std::wstring& directory, const WIN32_FIND_DATAW& entry) {
  if (RejectEmbeddedNul(directory)) return false;
  if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && IsDotEntry(entry.cFileName))
    return true;
  // The name is one name of the listing, taken literally behind the
  // directory's long form: never a way up or out of the directory.
  const std::wstring name = entry.cFileName;
  bool oneName = !name.empty();
  for (std::wstring::size_type i = 0; i < name.size(); ++i)
    oneName = oneName && IsLegalFileNameChar(name[i]);
  const std::wstring parent = detail::FullLongPathOf(directory);
  const std::wstring path =
      oneName && !parent.empty()
          ? detail::LongFormBelowRoot(parent.substr(0, parent.find_last_not_of(L"\\/") + 1) +
                                      L"\\" + name)
          : std::wstring();
  if (path.empty()) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  return DeleteEntryAt(path, entry.dwFileAttributes);
}

bool DeleteDirectoryTree(const std::wstring& path) {
  const std::wstring directory = LongPathBelowRoot(path);
  return !directory.empty() && DeleteTreeAt(directory);
}

bool DeleteDirectory(const std::wstring& path) { return DeleteDirectoryTree(path); }

int DeleteWithShell(const std::wstring& path) {
  // The shell reads the path once more itself, expands wildcards and takes
  // a NUL for the end of one path in its list: it gets the checked path.
  std::wstring list = PlainPathBelowRoot(path);
  if (list.empty()) return ERROR_INVALID_PARAMETER;
  list += L'\0';  // c_str() adds the second NUL that ends the list
  SHFILEOPSTRUCTW operation;
  ::ZeroMemory(&operation, sizeof(operation));
  operation.hwnd = NULL;
  operation.wFunc = FO_DELETE;
  operation.pFrom = list.c_str();
  operation.pTo = NULL;
  operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI;
  operation.lpszProgressTitle = NULL;
  return ::SHFileOperationW(&operation);
}

SharedFileHandle OpenFileHandle(const std::wstring& path, DWORD access, DWORD shareMode,
                                DWORD disposition, DWORD flagsAndAttributes) {
  if (RejectEmbeddedNul(path)) return SharedFileHandle(INVALID_HANDLE_VALUE);
  return SharedFileHandle(
      ::CreateFileW(path.c_str(), access, shareMode, NULL, disposition, flagsAndAttributes, NULL));
}

SharedFileHandle OpenVolume(wchar_t driveLetter) {
  const std::wstring device = std::wstring(L"\\\\.\\") + driveLetter + L':';
  return OpenFileHandle(device, FILE_GENERIC_READ | FILE_GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING, 0);
}

unsigned long long GetFileSize64(const std::wstring& path) {
  if (RejectEmbeddedNul(path)) return 0;
  FileHandle file(
      ::CreateFileW(path.c_str(), 0, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL));
  LARGE_INTEGER size;
  size.QuadPart = 0;
  if (!file.IsValid() || !::GetFileSizeEx(file.Get(), &size)) return 0;
  return static_cast<unsigned long long>(size.QuadPart);
}

unsigned long long GetLastWriteTime(const std::wstring& path) {
  if (RejectEmbeddedNul(path)) return 0;
  FileHandle file(
      ::CreateFileW(path.c_str(), 0, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL));
  FILETIME written;
  if (!file.IsValid() || !::GetFileTime(file.Get(), NULL, NULL, &written)) return 0;
  return static_cast<unsigned long long>(written.dwLowDateTime) |
         (static_cast<unsigned long long>(written.dwHighDateTime) << 32);
}

bool CanOpenWithAccess(const std::wstring& path, DWORD access) {
  if (RejectEmbeddedNul(path)) return false;
  if (access == 0) return true;
  FileHandle file(::CreateFileW(path.c_str(), access,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL));
  return file.IsValid();
}

namespace detail {

DWORD MovePathWith(const std::wstring& source, const std::wstring& destination, DWORD flags,
                   LevelMaker makeLevel, MoveCall move) {
  if (RejectEmbeddedNul(source) || RejectEmbeddedNul(destination)) return ERROR_INVALID_PARAMETER;
  const std::wstring directory = GetDirectoryPart(destination);
  if (directory.empty()) return ERROR_PATH_NOT_FOUND;
  // The missing levels, deepest first; only those made here are removed
  // again, and only while empty.
  std::vector<std::wstring> missing;
  for (std::wstring level = directory;
       !level.empty() && GetPathRoot(level).size() < level.size() && !detail::IsDirectoryAt(level);
       level = GetParentDirectory(level))
    missing.push_back(level);
  std::vector<std::wstring> created;
  DWORD error = 0;
  for (std::vector<std::wstring>::reverse_iterator level = missing.rbegin();
       level != missing.rend(); ++level) {
    if (makeLevel(ForLongCall(*level).c_str(), NULL)) {
      created.push_back(*level);
    } else if (::GetLastError() != ERROR_ALREADY_EXISTS) {
      error = ::GetLastError();
      break;
    }
  }
  if (error == 0) {
    if (move(ForLongCall(source).c_str(), ForLongCall(destination).c_str(), flags)) return 0;
    error = ::GetLastError();
  }
  if (error == 0) error = ERROR_GEN_FAILURE;
  for (std::vector<std::wstring>::reverse_iterator level = created.rbegin();
       level != created.rend(); ++level)
    ::RemoveDirectoryW(ForLongCall(*level).c_str());
  return error;
}

}  // namespace detail

DWORD MovePath(const std::wstring& source, const std::wstring& destination, DWORD flags) {
  return detail::MovePathWith(source, destination, flags, &::CreateDirectoryW, &::MoveFileExW);
}

std::wstring CopyFileInto(const std::wstring& source, const std::wstring& destinationDirectory) {
  if (RejectEmbeddedNul(source) || RejectEmbeddedNul(destinationDirectory) ||
      (!detail::IsDirectoryAt(destinationDirectory) &&
       !MakeTree(destinationDirectory, &MakeDirectoryAt))) {
    const DWORD error = ::GetLastError();
    FILE_TOOLS_THROW(ThrowSite::CopyTargetDirectory,
                     FileCopyingError()
                         << ErrorInfo::MakeOSErrorCode(error) << ErrorInfo::PathTag(source)
                         << ErrorInfo::DestinationDirectoryTag(destinationDirectory)
                         << ErrorInfo::DestinationFileNameTag(GetFileNamePart(source)));
  }
  const std::wstring root = GetFileNameRoot(source);
  const std::wstring extension = GetFileExtension(source);
  std::wstring taken;
  for (;;) {
    const std::wstring target = ChooseFullPath(destinationDirectory, root, L'-', extension);
    ::SetLastError(0);
    if (::CopyFileW(ForLongCall(source).c_str(), ForLongCall(target).c_str(), TRUE)) return target;
    const DWORD error = ::GetLastError();
    // Taken since it was chosen: choose again. The same name offered
    // twice means the existence test cannot see it; give up then.
    if (error == ERROR_FILE_EXISTS && target != taken) {
      taken = target;
      continue;
    }
    FILE_TOOLS_THROW(ThrowSite::CopyFailed,
                     FileCopyingError()
                         << ErrorInfo::MakeOSErrorCode(error) << ErrorInfo::PathTag(source)
                         << ErrorInfo::DestinationDirectoryTag(destinationDirectory)
                         << ErrorInfo::DestinationFileNameTag(GetFileNamePart(target)));
  }
}

}  // namespace FileTools
}  // namespace Tools
