#pragma once
// Named entries of the current user's Run key. Writes report nothing.
// A value name, or a text to set, that holds a NUL is refused before the key
// is opened (the system would read it only up to the NUL, and so name
// another value or store another text): false, or nothing written or
// deleted, with ERROR_INVALID_PARAMETER.

#include "tools/HandleTypes.h"

#include <string>

namespace Tools {
namespace SystemTools {

// The Run key, created when missing; empty holder on failure.
RegKeyHandle OpenAutorunKey(bool forReading);
// A missing value reads as an empty text.
bool IsAutorunValueSet(const std::wstring& name, const std::wstring& expected);
void SetAutorunValue(const std::wstring& name, const std::wstring& text);
void DeleteAutorunValue(const std::wstring& name);

}  // namespace SystemTools
}  // namespace Tools
