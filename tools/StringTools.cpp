#include "tools/StringTools.h"

#include <windows.h>

#include <boost/algorithm/string/replace.hpp>

#include <cwchar>
#include <cwctype>
#include <locale>
#include <vector>

namespace Tools {
namespace StringTools {

namespace {

// The facet of the global locale, which the library never changes.
const std::ctype<wchar_t>& CharType(const std::locale& locale) {
  return std::use_facet<std::ctype<wchar_t>>(locale);
}

// Code pages for which WideCharToMultiByte refuses the best-fit flag and the
// used-default pointer.
bool TakesNoFlags(unsigned int codePage) {
  return codePage == CP_UTF8 || codePage == CP_UTF7 || codePage == 42 ||
         (codePage >= 50220 && codePage <= 50229) || codePage == 52936 || codePage == 54936 ||
         (codePage >= 57002 && codePage <= 57011);
}

template <class Iterator>
Iterator SkipSpace(Iterator begin, Iterator end) {
  const std::locale locale;
  const std::ctype<wchar_t>& type = CharType(locale);
  while (begin != end && type.is(std::ctype_base::space, *begin)) ++begin;
  return begin;
}

}  // namespace

bool WideToMultiByte(const std::wstring& input, std::string& output, unsigned int codePage) {
  const bool exact = !TakesNoFlags(codePage);
  const DWORD flags = exact ? WC_NO_BEST_FIT_CHARS : 0;
  BOOL usedDefault = FALSE;
  LPBOOL usedDefaultOut = exact ? &usedDefault : nullptr;

  const int size = ::WideCharToMultiByte(codePage, flags, input.c_str(), -1, nullptr, 0, nullptr,
                                         usedDefaultOut);
  if (size == 0 || usedDefault) return false;
  std::vector<char> buffer(size, '\0');
  const int written = ::WideCharToMultiByte(codePage, flags, input.c_str(), -1, buffer.data(), size,
                                            nullptr, usedDefaultOut);
  if (written == 0 || usedDefault) return false;
  output.assign(buffer.data());
  return true;
}

bool MultiByteToWide(const std::string& input, std::wstring& output, unsigned int codePage) {
  const int size = ::MultiByteToWideChar(codePage, 0, input.c_str(), -1, nullptr, 0);
  if (size == 0) return false;
  std::vector<wchar_t> buffer(size, L'\0');
  if (::MultiByteToWideChar(codePage, 0, input.c_str(), -1, buffer.data(), size) == 0) return false;
  output.assign(buffer.data());
  return true;
}

bool WideToUtf8(const std::wstring& input, std::string& output) {
  return WideToMultiByte(input, output, CP_UTF8);
}

bool Utf8ToWide(const std::string& input, std::wstring& output) {
  return MultiByteToWide(input, output, CP_UTF8);
}

bool WideToAnsi(const std::wstring& input, std::string& output) {
  return WideToMultiByte(input, output, CP_ACP);
}

bool AnsiToWide(const std::string& input, std::wstring& output) {
  return MultiByteToWide(input, output, CP_ACP);
}

void ToLower(std::wstring& text) {
  const std::locale locale;
  CharType(locale).tolower(&text[0], &text[0] + text.size());
}

void ToUpper(std::wstring& text) {
  const std::locale locale;
  CharType(locale).toupper(&text[0], &text[0] + text.size());
}

std::wstring& TrimLeft(std::wstring& text, wchar_t character) {
  text.erase(0, text.find_first_not_of(character));
  return text;
}

void TrimRight(std::wstring& text, wchar_t character) {
  const std::wstring::size_type last = text.find_last_not_of(character);
  text.erase(last == std::wstring::npos ? 0 : last + 1);
}

void Trim(std::wstring& text, wchar_t character) {
  TrimLeft(text, character);
  TrimRight(text, character);
}

void TrimLeftSpace(std::wstring& text) {
  text.erase(text.begin(), SkipSpace(text.begin(), text.end()));
}

void TrimRightSpace(std::wstring& text) {
  text.erase(SkipSpace(text.rbegin(), text.rend()).base(), text.end());
}

void TrimSpace(std::wstring& text) {
  TrimLeftSpace(text);
  TrimRightSpace(text);
}

void ReplaceAll(std::wstring& text, const std::wstring& search, const std::wstring& replacement,
                bool caseSensitive) {
  if (search.empty()) return;
  if (caseSensitive)
    boost::algorithm::replace_all(text, search, replacement);
  else
    boost::algorithm::ireplace_all(text, search, replacement, std::locale());
}

void ReplaceIllegalFileNameChars(std::wstring& text, const std::wstring& replacement) {
  static const wchar_t illegal[] = L"\\/:*?\"<>|";
  for (const wchar_t* c = illegal; *c; ++c)
    ReplaceAll(text, std::wstring(1, *c), replacement, true);
}

int CompareNoCase(const std::wstring& first, const std::wstring& second) {
  return ::_wcsicmp(first.c_str(), second.c_str());
}

std::wstring::size_type FindNoCase(const std::wstring& text, const std::wstring& pattern,
                                   std::wstring::size_type offset) {
  const std::wstring::size_type length = text.size();
  for (std::wstring::size_type pos = offset; pos < length && length - pos >= pattern.size();
       ++pos) {
    std::wstring::size_type i = 0;
    while (i < pattern.size() && std::towlower(text[pos + i]) == std::towlower(pattern[i])) ++i;
    if (i == pattern.size()) return pos;
  }
  return std::wstring::npos;
}

}  // namespace StringTools
}  // namespace Tools
