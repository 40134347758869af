#pragma once
// Where the process tests find their helper program (beside the test
// program) and the folder they run in.

#include <windows.h>

#include <string>

#include "tools/Paths.h"

namespace ProcessHelper {

const wchar_t HelperName[] = L"processes_helper.exe";

inline std::wstring HelperPath() {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  return Tools::FileTools::GetDirectoryPart(path) + L"\\" + HelperName;
}

inline std::wstring CurrentDirectory() {
  wchar_t directory[MAX_PATH] = {};
  ::GetCurrentDirectoryW(MAX_PATH, directory);
  return directory;
}

}  // namespace ProcessHelper
