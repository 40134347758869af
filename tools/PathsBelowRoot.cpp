#include "tools/PathsBelowRoot.h"

#include <windows.h>

#include "tools/FileNames.h"
#include "tools/Paths.h"

namespace Tools {
namespace FileTools {

namespace {

const std::wstring::size_type npos = std::wstring::npos;

// How the names of a path are read: literally behind the long prefix, or by
// the system's own parsing of a plain path.
enum Reading { Literal, Parsed };

bool IsAsciiLetter(wchar_t character) {
  return (character >= L'A' && character <= L'Z') || (character >= L'a' && character <= L'z');
}

bool IsSoundName(const std::wstring& name, Reading reading) {
  if (name.empty() || name == L"." || name == L"..") return false;
  for (std::wstring::size_type i = 0; i < name.size(); ++i)
    if (!IsLegalFileNameChar(name[i])) return false;
  if (reading == Literal) return true;
  const wchar_t last = name[name.size() - 1];
  return last != L'.' && last != L' ' && !IsReservedDeviceName(name);
}

// Backslash-separated names, each sound; an empty text is one empty name.
bool AreSoundNames(const std::wstring& names, Reading reading) {
  std::wstring::size_type start = 0;
  for (;;) {
    const std::wstring::size_type end = names.find(L'\\', start);
    if (!IsSoundName(names.substr(start, end == npos ? npos : end - start), reading)) return false;
    if (end == npos) return true;
    start = end + 1;
  }
}

// 'X:\names' when unc is false, 'server\share\names' when it is true.
bool IsBelowRoot(const std::wstring& path, bool unc, Reading reading) {
  if (!unc) {
    return path.size() > 3 && IsAsciiLetter(path[0]) && path[1] == L':' && path[2] == L'\\' &&
           AreSoundNames(path.substr(3), reading);
  }
  const std::wstring::size_type server = path.find(L'\\');
  if (server == npos) return false;
  const std::wstring::size_type share = path.find(L'\\', server + 1);
  if (share == npos) return false;
  return IsSoundName(path.substr(0, server), reading) &&
         IsSoundName(path.substr(server + 1, share - server - 1), reading) &&
         AreSoundNames(path.substr(share + 1), reading);
}

std::wstring WithoutTrailingBackslashes(const std::wstring& path) {
  const std::wstring::size_type last = path.find_last_not_of(L'\\');
  return last == npos ? std::wstring() : path.substr(0, last + 1);
}

// The plain full form of a path without the prefix, checked; empty when
// refused.
std::wstring CheckedPlainForm(const std::wstring& path) {
  // 'X:' alone stands for the drive's current directory, but it is the
  // drive's own name: never taken for a folder on it.
  const std::wstring drive = path.substr(0, path.find_last_not_of(L"\\/") + 1);
  if (drive.size() == 2 && IsAsciiLetter(drive[0]) && drive[1] == L':') return std::wstring();
  std::wstring full = path;
  if (!detail::FullPathOf(full)) return std::wstring();
  full = WithoutTrailingBackslashes(full);
  const bool unc = full.compare(0, 2, L"\\\\") == 0;
  return IsBelowRoot(unc ? full.substr(2) : full, unc, Parsed) ? full : std::wstring();
}

// A long path, checked as given; empty when refused.
std::wstring CheckedLongForm(const std::wstring& path) {
  const bool unc = StartsWithLongUncPathPrefix(path);
  const std::wstring::size_type prefix = (unc ? LongUncPathPrefix : LongPathPrefix).size();
  const std::wstring rest = WithoutTrailingBackslashes(path.substr(prefix));
  return IsBelowRoot(rest, unc, Literal) ? path.substr(0, prefix) + rest : std::wstring();
}

std::wstring Refused() {
  ::SetLastError(ERROR_INVALID_PARAMETER);
  return std::wstring();
}

}  // namespace

namespace detail {

std::wstring LongFormBelowRoot(const std::wstring& path) {
  if (HasLongPathPrefix(path)) {
    const std::wstring checked = CheckedLongForm(path);
    return checked.empty() ? Refused() : checked;
  }
  const std::wstring plain = CheckedPlainForm(path);
  if (plain.empty()) return Refused();
  if (plain.compare(0, 2, L"\\\\") == 0) return LongUncPathPrefix + plain.substr(2);
  return LongPathPrefix + plain;
}

}  // namespace detail

std::wstring LongPathBelowRoot(const std::wstring& path) {
  if (RejectEmbeddedNul(path)) return std::wstring();
  return detail::LongFormBelowRoot(path);
}

std::wstring PlainPathBelowRoot(const std::wstring& path) {
  if (RejectEmbeddedNul(path)) return std::wstring();
  if (!HasLongPathPrefix(path)) {
    const std::wstring plain = CheckedPlainForm(path);
    return plain.empty() ? Refused() : plain;
  }
  const std::wstring checked = CheckedLongForm(path);
  if (checked.empty()) return Refused();
  const std::wstring plain = RemoveLongPathPrefix(checked);
  return CheckedPlainForm(plain) == plain ? plain : Refused();
}

}  // namespace FileTools
}  // namespace Tools
