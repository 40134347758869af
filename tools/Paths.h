#pragma once
// Splitting, joining and prefixing Windows paths held as wide strings, and a
// few yes-or-no questions to the file system about a path.
//
// Backslash and slash both count as separators; only the root finder and the
// long-path functions insist on backslashes. A missing position is npos.
// The string functions are pure and never fail; the queries report failure
// as false, an empty string or a Win32 error number and never throw. Every
// function may be called from any thread. Every query, and every file tool
// of this library that takes a path, refuses a path that holds a NUL
// character before any system call (RejectEmbeddedNul).

#include <windows.h>

#include <string>

namespace Tools {
namespace FileTools {

// "\\?\", "\\?\UNC\" and "\\". Built before the module's other static
// objects, so they may be used from any static initialiser.
extern const std::wstring LongPathPrefix;
extern const std::wstring LongUncPathPrefix;
extern const std::wstring UncPathPrefix;

// True, with the thread's last error set to ERROR_INVALID_PARAMETER, when the
// path holds a NUL character: the system would read it only up to there and
// work on another path.
bool RejectEmbeddedNul(const std::wstring& path);

// True when the last occurrence of the character is the last character; true
// for an empty text.
bool EndsWithChar(const std::wstring& text, wchar_t character);
// True when the first occurrence of the character is the first character.
bool StartsWithChar(const std::wstring& text, wchar_t character);
bool IsPathSeparator(wchar_t character);
// npos when there is none or the path ends with a separator.
std::wstring::size_type FindLastPathSeparator(const std::wstring& path);

// The whole path when FindLastPathSeparator gives npos.
std::wstring GetFileNamePart(const std::wstring& path);
// Empty when FindLastPathSeparator gives npos.
std::wstring GetDirectoryPart(const std::wstring& path);
// The file-name part up to / behind its last dot.
std::wstring GetFileNameRoot(const std::wstring& path);
std::wstring GetFileExtension(const std::wstring& path);
// Splits the whole path at its last dot; without a dot root gets the path
// and extension is left as it was.
void SplitAtLastDot(const std::wstring& path, std::wstring& root, std::wstring& extension);
// directory + one backslash + name, dropping one leading separator of name;
// no backslash after an empty directory or one ending with a separator.
std::wstring JoinPath(const std::wstring& directory, const std::wstring& name);
// The path without its last component; empty for a root. 'C:\dir' gives 'C:'.
std::wstring GetParentDirectory(const std::wstring& path);
// 'C:\', 'C:', '\' or '\\server'; empty for a relative path.
std::wstring GetPathRoot(const std::wstring& path);
// A letter and ':', or a single leading separator.
bool IsDriveRootedPath(const std::wstring& path);
// Two leading backslashes.
bool IsUncPath(const std::wstring& path);
bool IsAbsolutePath(const std::wstring& path);
// 'X:', 'X:\', '\', '\\server' or '\\server\share', with or without a long
// prefix or trailing separators; a path without the prefix counts also when
// its full form is one of them ('C:\dir\..'). In the device namespaces
// ('\\?\', '\\.\', '\??\') one name alone is a device or volume root
// ('\\?\Volume{...}\', '\??\C:\'), '.' and '..' taken as names that stay in
// and leave a folder ('\\?\C:\dir\..'), and so is one device of the object
// namespace ('\\?\GLOBALROOT\Device\HarddiskVolume1', '\\?\GLOBALROOT\??\C:',
// '\\?\GLOBALROOT\Device\Mup\server\share'). A query, not a guard: the
// deleting calls accept only what they can show to lie below a root
// (tools/PathsBelowRoot.h). False for a path that holds a NUL.
bool IsRootPath(const std::wstring& path);
// Slashes become backslashes; trailing backslashes go, but never the root's.
std::wstring NormalizePathSeparators(const std::wstring& path);
// The first and last (maximum - 3) / 2 characters around "..." when the text
// is longer than maximum; below 3 the text is cut to maximum.
std::wstring ShortenMiddle(const std::wstring& text, std::wstring::size_type maximum);

bool StartsWithLongPathPrefix(const std::wstring& path);     // case-sensitive
bool StartsWithLongUncPathPrefix(const std::wstring& path);  // any case
bool HasLongPathPrefix(const std::wstring& path);
// Unchanged when prefixed already or UNC; any other path, relative ones too,
// gets LongPathPrefix in front.
std::wstring AddLongPathPrefix(const std::wstring& path);
// '\\?\UNC\x' becomes '\\x', '\\?\x' becomes 'x'; others are unchanged.
std::wstring RemoveLongPathPrefix(const std::wstring& path);
std::wstring PrefixLongPath(const std::wstring& path);    // = AddLongPathPrefix
std::wstring UnprefixLongPath(const std::wstring& path);  // = RemoveLongPathPrefix
// Replaces the path with its full form; false, path untouched, on failure.
bool GetFullPath(std::wstring& path);
// The full path with the prefix that fits it; a prefixed path is returned
// as it is; empty on failure.
std::wstring ToFullLongPath(const std::wstring& path);

bool IsDirectory(const std::wstring& path);
bool PathExists(const std::wstring& path);
// The topmost directory that creating the path's directories would add, or
// the path itself when its parent exists; never a root. Empty for a path
// that holds a NUL.
std::wstring FindTopMissingDirectory(const std::wstring& path);
// GetDriveTypeW of the path's root.
UINT GetPathDriveType(const std::wstring& path);
// 0 or the Win32 error; out is untouched on failure.
DWORD QueryLongPathName(const std::wstring& path, std::wstring& out);
DWORD QueryShortPathName(const std::wstring& path, std::wstring& out);
// Empty on failure, the error then in the thread's last error.
std::wstring GetShortPath(const std::wstring& path);
// Whether a directory on the way to the last component is a reparse point.
bool PathHasReparsePoint(const std::wstring& path);
// '\Device\HarddiskVolume1\x' becomes 'C:\x' when C: is that volume; the
// fallback when no drive matches. Every letter from A to Z is asked for its
// device, so drives defined or removed meanwhile do not hide the others.
std::wstring DevicePathToDrivePath(const std::wstring& path, const std::wstring& fallback);
// Without a trailing separator; empty on failure.
std::wstring GetModuleDirectory(HMODULE module);

namespace detail {
// GetFullPath, ToFullLongPath, IsDirectory and PathExists without the NUL
// test, for the file tools that made it at their own entry.
bool FullPathOf(std::wstring& path);
std::wstring FullLongPathOf(const std::wstring& path);
bool IsDirectoryAt(const std::wstring& path);
bool ExistsAt(const std::wstring& path);
}  // namespace detail

// Unary predicates over paths, all ignoring case. Each keeps a copy of the
// path it is built from (p) and is applied to another (d).

// GetParentDirectory(p) equals d.
class ParentDirectoryEquals {
 public:
  explicit ParentDirectoryEquals(const std::wstring& path);
  bool operator()(const std::wstring& directory) const;

 private:
  std::wstring path_;
  std::wstring parent_;
};

// p is longer than d and begins with it; no separator needed at the end of d.
class IsDescendantOf {
 public:
  explicit IsDescendantOf(const std::wstring& path);
  bool operator()(const std::wstring& ancestor) const;

 private:
  std::wstring path_;
};

// p is shorter than d and d begins with it.
class IsAncestorOf {
 public:
  explicit IsAncestorOf(const std::wstring& path);
  bool operator()(const std::wstring& descendant) const;

 private:
  std::wstring path_;
};

class EqualsNoCase {
 public:
  explicit EqualsNoCase(const std::wstring& path);
  bool operator()(const std::wstring& other) const;

 private:
  std::wstring path_;
};

}  // namespace FileTools
}  // namespace Tools
