#pragma once
// Named entries of the current user's Run key. Writes report nothing.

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
