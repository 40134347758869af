#pragma once
// Special, temporary and system folders, the host program's path, unique
// file names and new GUID strings. Failures give an empty string or a Win32
// error number; nothing keeps state.

#include <windows.h>

#include <string>

namespace Tools {
namespace SystemTools {

// SHGetSpecialFolderPathW of a CSIDL, without creating it.
std::wstring GetSpecialFolderPath(int folder);
std::wstring GetDesktopDirectory();
// With the trailing backslash.
std::wstring GetTempDirectory();
std::wstring GetSystemDirectoryPath();

// 0 or the Win32 error; path is untouched on failure.
DWORD GetHostExePath(std::wstring& path);
// Drive and directory of the host path, with the trailing backslash;
// empty when the path is not known.
void GetHostExeDirectory(std::wstring& directory);

// Registry form, "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"; empty on failure.
// COM need not be initialised.
std::wstring CreateGuidString();

// directory\prefix<second><counter> in upper-case hex, the counter starting
// at the current UTC millisecond and counting on while the name exists.
// Empty when all 65536 names of the second exist, and for a directory or
// prefix that holds a NUL (ERROR_INVALID_PARAMETER).
std::wstring MakeUniqueFileName(const std::wstring& directory, const std::wstring& prefix);

namespace detail {
std::wstring MakeUniqueFileName(const std::wstring& directory, const std::wstring& prefix,
                                WORD second, WORD counter);
}  // namespace detail

}  // namespace SystemTools
}  // namespace Tools
