#pragma once
// String conversion between UTF-16 and multibyte code pages, case and
// trimming helpers, and case-insensitive comparison and search.
//
// Conversions read their input up to its first NUL and leave the output as
// it was when they fail. Case mapping and white space follow the process's
// global locale. Every function is reentrant and keeps no state.

#include <string>

namespace Tools {
namespace StringTools {

// For any code page but UTF-8 a character without an exact equivalent in
// the target code page fails the conversion: no best-fit mapping, no
// default character.
bool WideToMultiByte(const std::wstring& input, std::string& output, unsigned int codePage);
bool MultiByteToWide(const std::string& input, std::wstring& output, unsigned int codePage);
bool WideToUtf8(const std::wstring& input, std::string& output);
bool Utf8ToWide(const std::string& input, std::wstring& output);
bool WideToAnsi(const std::wstring& input, std::string& output);
bool AnsiToWide(const std::string& input, std::wstring& output);

void ToLower(std::wstring& text);
void ToUpper(std::wstring& text);

std::wstring& TrimLeft(std::wstring& text, wchar_t character);
void TrimRight(std::wstring& text, wchar_t character);
void Trim(std::wstring& text, wchar_t character);
void TrimLeftSpace(std::wstring& text);
void TrimRightSpace(std::wstring& text);
void TrimSpace(std::wstring& text);

// Occurrences do not overlap and inserted text is not searched again; an
// empty search string matches nothing.
void ReplaceAll(std::wstring& text, const std::wstring& search, const std::wstring& replacement,
                bool caseSensitive);
// Replaces \ / : * ? " < > | in that order, one pass each.
void ReplaceIllegalFileNameChars(std::wstring& text, const std::wstring& replacement);

int CompareNoCase(const std::wstring& first, const std::wstring& second);
// Index of the first match at or after offset, or std::wstring::npos.
std::wstring::size_type FindNoCase(const std::wstring& text, const std::wstring& pattern,
                                   std::wstring::size_type offset);

}  // namespace StringTools
}  // namespace Tools
