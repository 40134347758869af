#include "tools/FileNames.h"

#include <windows.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>

#include "tools/FileToolsErrors.h"
#include "tools/Paths.h"
#include "tools/StringTools.h"

namespace Tools {
namespace FileTools {

namespace {

const wchar_t IllegalFileNameChars[] = {L'<', L'>', L':', L'"', L'/', L'\\', L'|', L'?', L'*'};

// Built on first use (thread-safe local static); a failed build is retried
// by the next call.
const std::vector<std::wstring>& ReservedDeviceNames() {
  static const wchar_t* const names[] = {
      L"CON",
      L"PRN",
      L"AUX",
      L"NUL",
      L"COM1",
      L"COM2",
      L"COM3",
      L"COM4",
      L"COM5",
      L"COM6",
      L"COM7",
      L"COM8",
      L"COM9",
      L"LPT1",
      L"LPT2",
      L"LPT3",
      L"LPT4",
      L"LPT5",
      L"LPT6",
      L"LPT7",
      L"LPT8",
      L"LPT9",
      L"CONIN$",
      L"CONOUT$",
      // The superscript digits one to three count as digits too.
      L"COM\u00B9",
      L"COM\u00B2",
      L"COM\u00B3",
      L"LPT\u00B9",
      L"LPT\u00B2",
      L"LPT\u00B3",
  };
  static const std::vector<std::wstring> table(names, names + sizeof(names) / sizeof(names[0]));
  return table;
}

NameErrorList SingleError(int kind, std::wstring::size_type position,
                          std::wstring::size_type length) {
  NameErrorList list(new std::vector<CNameError>);
  list->push_back(CNameError(kind, static_cast<int>(position), static_cast<int>(length)));
  return list;
}

// The part of a name that the system looks at for a device name: the text
// before the first dot, less trailing spaces ('CON .txt' is CON).
std::wstring DevicePart(const std::wstring& name) {
  std::wstring part = name.substr(0, name.find(L'.'));
  part.erase(part.find_last_not_of(L' ') + 1);
  return part;
}

bool IsInDeviceTable(const std::wstring& name) {
  const std::vector<std::wstring>& table = ReservedDeviceNames();
  return std::find_if(table.begin(), table.end(), ReservedNameMatch(name)) != table.end();
}

std::wstring TrimOneBackslash(const std::wstring& directory) {
  if (!directory.empty() && directory[directory.size() - 1] == L'\\')
    return directory.substr(0, directory.size() - 1);
  return directory;
}

}  // namespace

bool ReservedNameMatch::operator()(const std::wstring& entry) const {
  return StringTools::CompareNoCase(name_, entry) == 0;
}

bool IsLegalFileNameChar(wchar_t character) {
  const wchar_t* const end =
      IllegalFileNameChars + sizeof(IllegalFileNameChars) / sizeof(IllegalFileNameChars[0]);
  if (std::find(IllegalFileNameChars, end, character) != end) return false;
  return static_cast<unsigned int>(character) > 31;
}

bool IsNotSpaceOrDot(wchar_t character) { return character != L' ' && character != L'.'; }

bool IsReservedDeviceName(const std::wstring& name) { return IsInDeviceTable(DevicePart(name)); }

bool IsTooLongFileName(const std::wstring& name) { return name.size() > MaxFileNameLength; }

NameErrorList FindIllegalChars(const std::wstring& name) {
  NameErrorList list;
  for (std::wstring::size_type i = 0; i < name.size(); ++i) {
    if (IsLegalFileNameChar(name[i])) continue;
    if (!list) list.reset(new std::vector<CNameError>);
    list->push_back(CNameError(IllegalChar, static_cast<int>(i), 1));
  }
  return list;
}

NameErrorList FindTrailingSpacesAndDots(const std::wstring& name) {
  std::wstring::size_type k = 0;
  while (k < name.size() && !IsNotSpaceOrDot(name[name.size() - 1 - k])) ++k;
  if (k == 0) return NameErrorList();
  return SingleError(TrailingSpacesOrDots, name.size() - k, k);
}

NameErrorList FindReservedName(const std::wstring& name) {
  const std::wstring::size_type separator = FindLastPathSeparator(name);
  const std::wstring::size_type start = separator == std::wstring::npos ? 0 : separator + 1;
  const std::wstring device = DevicePart(name.substr(start));
  if (!IsInDeviceTable(device)) return NameErrorList();
  return SingleError(ReservedName, start, device.size());
}

NameErrorList FindTooLongName(const std::wstring& name) {
  if (!IsTooLongFileName(name)) return NameErrorList();
  return SingleError(TooLongName, MaxFileNameLength, name.size() - MaxFileNameLength);
}

std::wstring ComposeFileName(const std::wstring& prefix, const std::wstring& root,
                             const std::wstring& suffix, const std::wstring& extension) {
  std::wstring name = prefix + root + suffix;
  if (!extension.empty()) name += L'.' + extension;
  if (name.size() <= MaxFileNameLength) return name;
  const std::wstring::size_type excess = name.size() - MaxFileNameLength;
  if (excess > root.size())
    throw std::out_of_range("ComposeFileName: file name decoration too long");
  std::wstring::size_type kept = root.size() - excess;
  // Never half a surrogate pair: a name holding one cannot be created.
  if (kept > 0 && root[kept - 1] >= 0xD800 && root[kept - 1] <= 0xDBFF) --kept;
  return ComposeFileName(prefix, root.substr(0, kept), suffix, extension);
}

std::wstring ReplaceIllegalChars(const std::wstring& name, wchar_t corrective) {
  std::wstring result = name;
  const NameErrorList errors = FindIllegalChars(name);
  if (errors) {
    for (std::vector<CNameError>::const_iterator it = errors->begin(); it != errors->end(); ++it)
      result[it->position] = corrective;
  }
  return result;
}

std::wstring ReplaceTrailingSpacesAndDots(const std::wstring& name, wchar_t corrective) {
  const NameErrorList errors = FindTrailingSpacesAndDots(name);
  if (!errors) return name;
  const CNameError& error = errors->front();
  return name.substr(0, error.position) + std::wstring(error.length, corrective);
}

std::wstring ReplaceReservedName(const std::wstring& name, wchar_t corrective) {
  const NameErrorList errors = FindReservedName(name);
  if (!errors) return name;
  const CNameError& error = errors->front();
  return name.substr(0, error.position) + std::wstring(error.length, corrective) +
         name.substr(error.position + error.length);
}

std::wstring FixNameErrors(const std::wstring& root, wchar_t corrective,
                           const std::wstring& extension, const std::wstring& suffix,
                           const std::wstring& prefix) {
  if (!IsLegalFileNameChar(corrective) || !IsNotSpaceOrDot(corrective)) {
    FILE_TOOLS_THROW(ThrowSite::CorrectiveCharRefused,
                     IllegalCorrectiveChar()
                         << ErrorInfo::IllegalFileNameCharTag(corrective)
                         << ErrorInfo::FileNamePrefixTag(prefix) << ErrorInfo::FileNameRootTag(root)
                         << ErrorInfo::FileNameSuffixTag(suffix)
                         << ErrorInfo::FileNameExtTag(extension));
  }
  std::wstring::size_type decoration = prefix.size() + suffix.size();
  if (!extension.empty()) decoration += 1 + extension.size();
  if (decoration > MaxFileNameLength) {
    FILE_TOOLS_THROW(ThrowSite::NameDecorTooLong, TooLongFileNameDecor()
                                                      << ErrorInfo::FileNamePrefixTag(prefix)
                                                      << ErrorInfo::FileNameRootTag(root)
                                                      << ErrorInfo::FileNameSuffixTag(suffix)
                                                      << ErrorInfo::FileNameExtTag(extension));
  }
  if (root.size() + decoration == 0) FILE_TOOLS_THROW(ThrowSite::NameEmpty, EmptyFileName());

  std::wstring name = ComposeFileName(prefix, root, suffix, extension);
  name = ReplaceIllegalChars(name, corrective);
  name = ReplaceTrailingSpacesAndDots(name, corrective);
  return ReplaceReservedName(name, corrective);
}

std::wstring ChooseName(const std::wstring& directory, const std::wstring& root, wchar_t corrective,
                        const std::wstring& extension) {
  try {
    // A NUL would end the directory early: the name would be tested, and
    // then used, in another directory. Root and extension are repaired.
    if (RejectEmbeddedNul(directory)) {
      FILE_TOOLS_THROW(ThrowSite::ChooseNameDirectoryHoldsNul,
                       FileSystemError() << ErrorInfo::MakeOSErrorCode(ERROR_INVALID_PARAMETER)
                                         << ErrorInfo::PathTag(directory));
    }
    const std::wstring base = TrimOneBackslash(directory) + L'\\';
    std::wstring name = FixNameErrors(root, corrective, extension, std::wstring(), std::wstring());
    if (!detail::ExistsAt(base + name)) return name;
    for (int i = 2; i < 2147483647; ++i) {
      std::wostringstream suffix;
      suffix << L'(' << i << L')';
      try {
        name = FixNameErrors(root, corrective, extension, suffix.str(), std::wstring());
      } catch (const TooLongFileNameDecor&) {
        FILE_TOOLS_THROW(ThrowSite::NameVariantsTooLong, FileNameVariantsHaveRunOut());
      }
      if (!detail::ExistsAt(base + name)) return name;
    }
    FILE_TOOLS_THROW(ThrowSite::NameVariantsRunOut, FileNameVariantsHaveRunOut());
  } catch (FileNameVariantsHaveRunOut& error) {
    error << ErrorInfo::DestinationDirectoryTag(directory)
          << ErrorInfo::FileNamePrefixTag(std::wstring()) << ErrorInfo::FileNameRootTag(root)
          << ErrorInfo::FileNameSuffixTag(std::wstring()) << ErrorInfo::FileNameExtTag(extension);
    throw;
  } catch (Error& error) {
    error << ErrorInfo::DestinationDirectoryTag(directory);
    throw;
  }
}

std::wstring ChooseFullPath(const std::wstring& directory, const std::wstring& root,
                            wchar_t corrective, const std::wstring& extension) {
  const std::wstring name = ChooseName(directory, root, corrective, extension);
  return TrimOneBackslash(directory) + L'\\' + name;
}

}  // namespace FileTools
}  // namespace Tools
