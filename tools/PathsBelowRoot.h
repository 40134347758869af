#pragma once
// The one gate of the deleting calls: a path is taken only when it is shown
// to lie below the root of a drive or a share. An allow-list: after the full
// form, the path must read
//   X:\name...  or  \\server\share\name...
// optionally behind \\?\ (a drive) or \\?\UNC\ (a share), with at least one
// name below the root. Every name (server and share included) is made of
// characters allowed in file names (so no ':', no wildcard, no '/') and is
// not '.' or '..'; trailing backslashes are dropped. Everything else is
// refused: '\\.\', '\??\', 'GLOBALROOT', 'Volume{...}', device names, roots,
// relative paths whose full form is one of these, a drive letter alone
// ('X:', which stands for the drive's current directory), and a NUL anywhere.
//
// A path without the prefix is made full first (GetFullPathNameW: the form
// in which the system itself reads it), and then none of its names may be a
// device name or end in a dot or a space, which the system would read as
// another file. A path behind the prefix is used exactly as given; the system
// reads its names literally.
//
// Refusals give an empty string with the thread's last error set to
// ERROR_INVALID_PARAMETER. Pure apart from the full-path step; any thread.

#include <string>

namespace Tools {
namespace FileTools {

// The path in the long form, '\\?\X:\...' or '\\?\UNC\server\share\...',
// without trailing backslashes: what the tree deletion works on.
std::wstring LongPathBelowRoot(const std::wstring& path);

// The path in the plain full form, 'X:\...' or '\\server\share\...', without
// trailing separators: what the shell is handed, which reads it once more
// itself. A path behind the prefix is taken only when its plain form is
// already its own full form, so that both name the same file.
std::wstring PlainPathBelowRoot(const std::wstring& path);

namespace detail {
// LongPathBelowRoot without the NUL test, for a caller that made it.
std::wstring LongFormBelowRoot(const std::wstring& path);
}  // namespace detail

}  // namespace FileTools
}  // namespace Tools
