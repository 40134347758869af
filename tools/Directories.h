#pragma once
// Creating and deleting directory trees, opening files and volumes into
// handle holders, file size and time, moving, and copying a file into a
// directory under a free, repaired name.
//
// Failures are reported as false, 0, a Win32 error number or an invalid
// holder, with the thread's last error as the failing call left it; only
// CopyFileInto throws. A path that holds a NUL character is refused before
// any system call, with ERROR_INVALID_PARAMETER (RejectEmbeddedNul).
// Nothing keeps state; any thread may call.

#include <windows.h>

#include <string>

#include "tools/HandleTypes.h"

namespace Tools {
namespace FileTools {

// True when the directory was made or something already stands there.
bool CreateDirectoryIfMissing(const std::wstring& path);
// Creates every level of a path that starts with prefix (LongPathPrefix or
// LongUncPathPrefix), never the drive, server or share.
bool CreateDirectoryLevels(const std::wstring& path, const std::wstring& prefix);
// The directory and all its parents; relative paths work on the full form,
// whose prefix chooses the scan.
bool CreateDirectoryTree(const std::wstring& path);
bool CreateDirectoryTree(const wchar_t* path);  // false for null

// The deleting calls take only a path that they can show to lie below the
// root of a drive or a share (tools/PathsBelowRoot.h); anything else is
// refused with ERROR_INVALID_PARAMETER before anything is touched.
// Trailing separators are ignored.

// Deletes one listed entry of directory; "." and ".." are skipped. The
// entry's name is one name, taken literally below the directory. A linked
// directory (reparse point) is unlinked, never descended into.
bool DeleteDirectoryEntry(const std::wstring& directory, const WIN32_FIND_DATAW& entry);
// Works on the checked long form, so that the listed names are taken
// literally. A directory that is itself a link is unlinked, never descended
// into. Stops at the first entry it cannot delete; read-only files stop it.
bool DeleteDirectoryTree(const std::wstring& directory);
bool DeleteDirectory(const std::wstring& path);  // = DeleteDirectoryTree
// Silent, for good (no recycle bin); SHFileOperationW's result, 0 on
// success. The shell is handed the checked plain full form and nothing
// else; ERROR_INVALID_PARAMETER when refused.
int DeleteWithShell(const std::wstring& path);

SharedFileHandle OpenFileHandle(const std::wstring& path, DWORD access, DWORD shareMode,
                                DWORD disposition, DWORD flagsAndAttributes);
// "\\.\X:" for reading and writing, shared.
SharedFileHandle OpenVolume(wchar_t driveLetter);
// 0 on failure (and for a directory).
unsigned long long GetFileSize64(const std::wstring& path);
// The FILETIME as one value, high part on top; 0 on failure.
unsigned long long GetLastWriteTime(const std::wstring& path);
// True for access 0 without looking; directories open too.
bool CanOpenWithAccess(const std::wstring& path, DWORD access);

// MoveFileExW after creating the destination's missing directories; when
// the move fails, the levels it made go again while empty, deepest first.
// 0 or the Win32 error.
DWORD MovePath(const std::wstring& source, const std::wstring& destination, DWORD flags);

// Copies into the directory (created when missing) under the first free
// name made from the source's, repaired with '-'; returns the target path.
// Throws FileCopyingError, or the name-choice errors of ChooseFullPath.
std::wstring CopyFileInto(const std::wstring& source, const std::wstring& destinationDirectory);

namespace detail {
// The calls above with the directory makers and the move call handed in.
typedef bool (*DirectoryMaker)(const std::wstring& path);
typedef BOOL(WINAPI* LevelMaker)(LPCWSTR path, LPSECURITY_ATTRIBUTES security);
typedef BOOL(WINAPI* MoveCall)(LPCWSTR source, LPCWSTR destination, DWORD flags);
bool CreateDirectoryLevelsWith(const std::wstring& path, const std::wstring& prefix,
                               DirectoryMaker make);
bool CreateDirectoryTreeWith(const std::wstring& path, DirectoryMaker make);
DWORD MovePathWith(const std::wstring& source, const std::wstring& destination, DWORD flags,
                   LevelMaker makeLevel, MoveCall move);
}  // namespace detail

}  // namespace FileTools
}  // namespace Tools
