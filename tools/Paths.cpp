#include "tools/Paths.h"

#include "tools/StringTools.h"

#include <boost/algorithm/string/predicate.hpp>

#include <cwchar>
#include <locale>
#include <vector>

namespace Tools {
namespace FileTools {

// Built ahead of the default-priority initialisers of every object file, so
// that no static object can see them unbuilt.
#ifdef __GNUC__
#define TOOLS_EARLY_INIT __attribute__((init_priority(101)))
#else
#define TOOLS_EARLY_INIT
#endif
const std::wstring LongPathPrefix TOOLS_EARLY_INIT(L"\\\\?\\");
const std::wstring LongUncPathPrefix TOOLS_EARLY_INIT(L"\\\\?\\UNC\\");
const std::wstring UncPathPrefix TOOLS_EARLY_INIT(L"\\\\");

namespace {

const std::wstring::size_type npos = std::wstring::npos;

// Characters beyond the end read as NUL.
wchar_t At(const std::wstring& text, std::wstring::size_type index) {
  return index < text.size() ? text[index] : L'\0';
}

bool StartsWithNoCase(const std::wstring& text, const std::wstring& prefix) {
  return text.size() >= prefix.size() &&
         StringTools::CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

// 'X:\...' with backslashes only and no '.' or '..' component: the only kind
// of path that keeps its meaning under the long prefix, which turns off the
// system's own parsing of the path.
bool IsPlainFullDrivePath(const std::wstring& path) {
  if (!std::isalpha(At(path, 0), std::locale()) || At(path, 1) != L':' || At(path, 2) != L'\\')
    return false;
  if (path.find(L'/') != npos) return false;
  std::wstring::size_type start = 3;
  while (start <= path.size()) {
    std::wstring::size_type end = path.find(L'\\', start);
    if (end == npos) end = path.size();
    const std::wstring part = path.substr(start, end - start);
    if (part == L"." || part == L"..") return false;
    start = end + 1;
  }
  return true;
}

// The form a query hands to the system. The prefix goes only where it is
// needed, beyond MAX_PATH: some systems take any path that begins with two
// backslashes for UNC and leave it unresolved. A long path that the prefix
// would spoil is made full first.
std::wstring ForSystem(const std::wstring& path) {
  if (path.size() < MAX_PATH || HasLongPathPrefix(path)) return path;
  if (IsPlainFullDrivePath(path)) return AddLongPathPrefix(path);
  const std::wstring full = detail::FullLongPathOf(path);
  return full.empty() ? path : full;
}

typedef DWORD(WINAPI* PathNameQuery)(LPCWSTR, LPWSTR, DWORD);

DWORD QueryPathName(PathNameQuery query, const std::wstring& path, std::wstring& out) {
  if (RejectEmbeddedNul(path)) return ERROR_INVALID_PARAMETER;
  const std::wstring prefixed = ForSystem(path);
  std::vector<wchar_t> buffer(MAX_PATH, L'\0');
  DWORD length = query(prefixed.c_str(), &buffer[0], static_cast<DWORD>(buffer.size()));
  // A result as large as the buffer is the size needed; the name may grow
  // between calls, so ask until it fits.
  while (length >= buffer.size()) {
    buffer.assign(length + 1, L'\0');
    length = query(prefixed.c_str(), &buffer[0], static_cast<DWORD>(buffer.size()));
  }
  if (length == 0) return ::GetLastError();
  out = RemoveLongPathPrefix(std::wstring(&buffer[0], length));
  return 0;
}

}  // namespace

bool RejectEmbeddedNul(const std::wstring& path) {
  if (path.find(L'\0') == npos) return false;
  ::SetLastError(ERROR_INVALID_PARAMETER);
  return true;
}

bool EndsWithChar(const std::wstring& text, wchar_t character) {
  return text.rfind(character) == text.size() - 1;
}

bool StartsWithChar(const std::wstring& text, wchar_t character) {
  return text.find(character) == 0;
}

bool IsPathSeparator(wchar_t character) { return character == L'\\' || character == L'/'; }

std::wstring::size_type FindLastPathSeparator(const std::wstring& path) {
  if (EndsWithChar(path, L'\\') || EndsWithChar(path, L'/')) return npos;
  const std::wstring::size_type backslash = path.rfind(L'\\');
  const std::wstring::size_type slash = path.rfind(L'/');
  if (slash != npos && (backslash == npos || backslash < slash)) return slash;
  return backslash;
}

std::wstring GetFileNamePart(const std::wstring& path) {
  const std::wstring::size_type separator = FindLastPathSeparator(path);
  return separator == npos ? path : path.substr(separator + 1);
}

std::wstring GetDirectoryPart(const std::wstring& path) {
  const std::wstring::size_type separator = FindLastPathSeparator(path);
  return separator == npos ? std::wstring() : path.substr(0, separator);
}

std::wstring GetFileNameRoot(const std::wstring& path) {
  const std::wstring name = GetFileNamePart(path);
  return name.substr(0, name.rfind(L'.'));
}

std::wstring GetFileExtension(const std::wstring& path) {
  const std::wstring name = GetFileNamePart(path);
  const std::wstring::size_type dot = name.rfind(L'.');
  return dot == npos ? std::wstring() : name.substr(dot + 1);
}

void SplitAtLastDot(const std::wstring& path, std::wstring& root, std::wstring& extension) {
  const std::wstring::size_type dot = path.rfind(L'.');
  if (dot == npos) {
    root = path;
    return;
  }
  extension = path.substr(dot + 1);
  root = path.substr(0, dot);
}

std::wstring JoinPath(const std::wstring& directory, const std::wstring& name) {
  std::wstring result = directory;
  if (!EndsWithChar(directory, L'\\') && !EndsWithChar(directory, L'/')) result += L'\\';
  if (!name.empty() && IsPathSeparator(name[0]))
    result.append(name, 1, npos);
  else
    result += name;
  return result;
}

std::wstring GetParentDirectory(const std::wstring& path) {
  if (GetPathRoot(path).size() >= path.size()) return std::wstring();
  return GetDirectoryPart(path);
}

std::wstring GetPathRoot(const std::wstring& path) {
  if (IsDriveRootedPath(path)) {
    if (IsPathSeparator(path[0])) return L"\\";
    return path.substr(0, IsPathSeparator(At(path, 2)) ? 3 : 2);
  }
  if (IsUncPath(path)) return path.substr(0, path.find(L'\\', 2));
  return std::wstring();
}

bool IsDriveRootedPath(const std::wstring& path) {
  const wchar_t first = At(path, 0);
  const wchar_t second = At(path, 1);
  if (std::isalpha(first, std::locale()) && second == L':') return true;
  return IsPathSeparator(first) && !IsPathSeparator(second);
}

bool IsUncPath(const std::wstring& path) { return At(path, 0) == L'\\' && At(path, 1) == L'\\'; }

bool IsAbsolutePath(const std::wstring& path) { return IsDriveRootedPath(path) || IsUncPath(path); }

namespace {

// The names between backslashes; empty ones (doubled or trailing
// separators) are dropped.
std::vector<std::wstring> NamesOf(const std::wstring& path) {
  std::vector<std::wstring> names;
  std::wstring::size_type start = 0;
  while (start < path.size()) {
    std::wstring::size_type end = path.find(L'\\', start);
    if (end == npos) end = path.size();
    if (end > start) names.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

bool IsName(const std::wstring& name, const wchar_t* expected) {
  return StringTools::CompareNoCase(name, expected) == 0;
}

// 'Harddisk0', the folder of one disk's partitions.
bool IsDiskFolder(const std::wstring& name) {
  const std::wstring::size_type length = 8;
  if (name.size() <= length || !IsName(name.substr(0, length), L"Harddisk")) return false;
  return name.find_first_not_of(L"0123456789", length) == npos;
}

// The names behind '\\?\' or '\\.\'. One name alone is a device or a volume
// ('C:', 'Volume{...}'); 'UNC' takes a server and a share; the object
// namespace behind 'GLOBALROOT' holds devices ('Device\HarddiskVolume1'),
// the network redirectors with a server and a share behind them
// ('Device\Mup\server\share'), the partitions of a disk
// ('Device\Harddisk0\Partition1') and the drive letters again ('??\C:',
// 'Sessions\0\DosDevices\<id>\C:').
bool IsDeviceNamespaceRoot(const std::vector<std::wstring>& names, std::size_t first) {
  const std::size_t count = names.size() > first ? names.size() - first : 0;
  if (count == 0) return true;
  const std::wstring& head = names[first];
  if (IsName(head, L"UNC")) return count <= 3;
  if (IsName(head, L"GLOBALROOT")) {
    if (count == 1) return true;
    const std::wstring& directory = names[first + 1];
    if (IsName(directory, L"??") || IsName(directory, L"GLOBAL??") ||
        IsName(directory, L"DosDevices"))
      return IsDeviceNamespaceRoot(names, first + 2);
    if (IsName(directory, L"Sessions"))
      return count <= 5 || IsDeviceNamespaceRoot(names, first + 5);
    if (IsName(directory, L"Device") && count >= 3) {
      if (IsName(names[first + 2], L"Mup") || IsName(names[first + 2], L"LanmanRedirector"))
        return count <= 5;
      if (IsDiskFolder(names[first + 2])) return count <= 4;  // 'Harddisk0\Partition1'
    }
    return count <= 3;
  }
  return count == 1;
}

// The names with '.' dropped and each '..' taking away the name before it,
// never the first (a device or 'UNC').
std::vector<std::wstring> Resolved(const std::vector<std::wstring>& names) {
  std::vector<std::wstring> resolved;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == L".") continue;
    if (names[i] == L"..") {
      if (resolved.size() > 1) resolved.pop_back();
      continue;
    }
    resolved.push_back(names[i]);
  }
  return resolved;
}

bool IsRootForm(const std::wstring& path) {
  std::wstring rest = path;
  StringTools::ReplaceAll(rest, L"/", L"\\", true);
  // '\??\' is the object namespace's own spelling of '\\?\'.
  if (rest.compare(0, 4, L"\\\\?\\") == 0 || rest.compare(0, 4, L"\\\\.\\") == 0 ||
      rest.compare(0, 4, L"\\??\\") == 0)
    return IsDeviceNamespaceRoot(Resolved(NamesOf(rest.substr(4))), 0);
  if (IsUncPath(rest)) return NamesOf(rest).size() <= 2;
  rest.erase(rest.find_last_not_of(L'\\') + 1);
  return rest.empty() ||
         (rest.size() == 2 && std::isalpha(rest[0], std::locale()) && rest[1] == L':');
}

}  // namespace

bool IsRootPath(const std::wstring& path) {
  if (RejectEmbeddedNul(path)) return false;
  if (IsRootForm(path)) return true;
  std::wstring full = path;
  return !HasLongPathPrefix(path) && detail::FullPathOf(full) && IsRootForm(full);
}

std::wstring NormalizePathSeparators(const std::wstring& path) {
  std::wstring result = path;
  StringTools::ReplaceAll(result, L"/", L"\\", true);
  const std::wstring::size_type rootLength = GetPathRoot(result).size();
  if (rootLength < result.size()) {
    // 'C:\\' keeps its root's backslash: 'C:' would name the drive's
    // current directory instead.
    std::wstring::size_type end = result.find_last_not_of(L'\\');
    end = end == npos ? 0 : end + 1;
    result.erase(end < rootLength ? rootLength : end);
  }
  return result;
}

std::wstring ShortenMiddle(const std::wstring& text, std::wstring::size_type maximum) {
  if (text.size() <= maximum) return text;
  if (maximum < 3) return text.substr(0, maximum);
  const std::wstring::size_type half = (maximum - 3) / 2;
  return text.substr(0, half) + L"..." + text.substr(text.size() - half);
}

bool StartsWithLongPathPrefix(const std::wstring& path) {
  return path.compare(0, LongPathPrefix.size(), LongPathPrefix) == 0;
}

bool StartsWithLongUncPathPrefix(const std::wstring& path) {
  return StringTools::FindNoCase(path, LongUncPathPrefix, 0) == 0;
}

bool HasLongPathPrefix(const std::wstring& path) {
  return StartsWithLongPathPrefix(path) || StartsWithLongUncPathPrefix(path);
}

std::wstring AddLongPathPrefix(const std::wstring& path) {
  if (HasLongPathPrefix(path) || IsUncPath(path)) return path;
  return LongPathPrefix + path;
}

std::wstring RemoveLongPathPrefix(const std::wstring& path) {
  if (StartsWithNoCase(path, LongUncPathPrefix))
    return UncPathPrefix + path.substr(LongUncPathPrefix.size());
  if (StartsWithLongPathPrefix(path)) return path.substr(LongPathPrefix.size());
  return path;
}

std::wstring PrefixLongPath(const std::wstring& path) { return AddLongPathPrefix(path); }

std::wstring UnprefixLongPath(const std::wstring& path) { return RemoveLongPathPrefix(path); }

namespace detail {

bool FullPathOf(std::wstring& path) {
  const DWORD needed = ::GetFullPathNameW(path.c_str(), 0, NULL, NULL);
  if (needed == 0) return false;
  std::vector<wchar_t> buffer(needed, L'\0');
  const DWORD length = ::GetFullPathNameW(path.c_str(), needed, &buffer[0], NULL);
  // A result not below the buffer size is a size needed, not a path: the
  // current directory changed between the calls.
  if (length == 0 || length >= needed) return false;
  path.assign(&buffer[0]);
  return true;
}

std::wstring FullLongPathOf(const std::wstring& path) {
  const std::locale locale;
  if (boost::algorithm::istarts_with(path, LongPathPrefix, locale) ||
      boost::algorithm::istarts_with(path, LongUncPathPrefix, locale))
    return path;
  std::wstring full = path;
  if (!FullPathOf(full)) return std::wstring();
  if (boost::algorithm::istarts_with(full, UncPathPrefix, locale))
    return full.replace(0, UncPathPrefix.size(), LongUncPathPrefix);
  return LongPathPrefix + full;
}

bool IsDirectoryAt(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(ForSystem(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool ExistsAt(const std::wstring& path) {
  return ::GetFileAttributesW(ForSystem(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace detail

bool GetFullPath(std::wstring& path) {
  if (RejectEmbeddedNul(path)) return false;
  return detail::FullPathOf(path);
}

std::wstring ToFullLongPath(const std::wstring& path) {
  if (RejectEmbeddedNul(path)) return std::wstring();
  return detail::FullLongPathOf(path);
}

bool IsDirectory(const std::wstring& path) {
  if (RejectEmbeddedNul(path)) return false;
  return detail::IsDirectoryAt(path);
}

bool PathExists(const std::wstring& path) {
  if (RejectEmbeddedNul(path)) return false;
  return detail::ExistsAt(path);
}

std::wstring FindTopMissingDirectory(const std::wstring& path) {
  if (RejectEmbeddedNul(path)) return std::wstring();
  std::wstring missing = path;
  std::wstring parent = GetParentDirectory(missing);
  while (!parent.empty() && GetPathRoot(parent).size() < parent.size() &&
         !detail::IsDirectoryAt(parent)) {
    missing = parent;
    parent = GetParentDirectory(missing);
  }
  return missing;
}

UINT GetPathDriveType(const std::wstring& path) {
  if (RejectEmbeddedNul(path)) return DRIVE_NO_ROOT_DIR;
  return ::GetDriveTypeW(GetPathRoot(path).c_str());
}

DWORD QueryLongPathName(const std::wstring& path, std::wstring& out) {
  return QueryPathName(&::GetLongPathNameW, path, out);
}

DWORD QueryShortPathName(const std::wstring& path, std::wstring& out) {
  return QueryPathName(&::GetShortPathNameW, path, out);
}

std::wstring GetShortPath(const std::wstring& path) {
  ::SetLastError(0);
  std::wstring shortPath;
  QueryShortPathName(path, shortPath);
  return shortPath;
}

bool PathHasReparsePoint(const std::wstring& path) {
  if (RejectEmbeddedNul(path)) return false;
  std::vector<wchar_t> buffer(path.begin(), path.end());
  buffer.push_back(L'\0');
  for (std::vector<wchar_t>::size_type i = 0; i + 1 < buffer.size(); ++i) {
    if (!IsPathSeparator(buffer[i])) continue;
    buffer[i] = L'\0';
    const DWORD attributes = ::GetFileAttributesW(&buffer[0]);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
      return true;
    buffer[i] = L'\\';
  }
  return false;
}

std::wstring DevicePathToDrivePath(const std::wstring& path, const std::wstring& fallback) {
  if (RejectEmbeddedNul(path)) return fallback;
  // Each letter is asked directly: a list of the drives can change between
  // the calls that size and read it, and drives that stay can be missing
  // from a list read while another drive is being defined.
  for (wchar_t letter = L'A'; letter <= L'Z'; ++letter) {
    const wchar_t device[] = {letter, L':', L'\0'};
    std::vector<wchar_t> target(MAX_PATH, L'\0');
    if (::QueryDosDeviceW(device, &target[0], MAX_PATH) == 0) continue;
    const std::wstring::size_type targetLength = std::wcslen(&target[0]);
    if (targetLength == 0 || targetLength >= MAX_PATH) continue;
    // The separator test keeps '...Volume10' from matching '...Volume1'.
    if (::_wcsnicmp(path.c_str(), &target[0], targetLength) == 0 &&
        IsPathSeparator(At(path, targetLength)))
      return device + path.substr(targetLength);
  }
  return fallback;
}

std::wstring GetModuleDirectory(HMODULE module) {
  std::vector<wchar_t> buffer;
  DWORD length = 0;
  for (DWORD size = MAX_PATH + 1;; size += MAX_PATH) {
    buffer.assign(size, L'\0');
    length = ::GetModuleFileNameW(module, &buffer[0], size);
    if (length < size) break;
  }
  return GetDirectoryPart(std::wstring(&buffer[0], length));
}

ParentDirectoryEquals::ParentDirectoryEquals(const std::wstring& path)
    : path_(path), parent_(GetParentDirectory(path)) {}

bool ParentDirectoryEquals::operator()(const std::wstring& directory) const {
  return StringTools::CompareNoCase(parent_, directory) == 0;
}

IsDescendantOf::IsDescendantOf(const std::wstring& path) : path_(path) {}

bool IsDescendantOf::operator()(const std::wstring& ancestor) const {
  return path_.size() > ancestor.size() && StartsWithNoCase(path_, ancestor);
}

IsAncestorOf::IsAncestorOf(const std::wstring& path) : path_(path) {}

bool IsAncestorOf::operator()(const std::wstring& descendant) const {
  return path_.size() < descendant.size() && StartsWithNoCase(descendant, path_);
}

EqualsNoCase::EqualsNoCase(const std::wstring& path) : path_(path) {}

bool EqualsNoCase::operator()(const std::wstring& other) const {
  return StringTools::CompareNoCase(path_, other) == 0;
}

}  // namespace FileTools
}  // namespace Tools
