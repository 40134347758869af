#pragma once
// Resources of the module this code is linked into: the DLL itself, or a
// test program that links our resources in.

#include <windows.h>

#include <string>

namespace Wnd {

HINSTANCE ResourceModule();

// The string, or an empty one when it is absent.
std::wstring LoadResourceString(HINSTANCE module, UINT id);
inline std::wstring LoadResourceString(UINT id) { return LoadResourceString(ResourceModule(), id); }

// Null when the module is null or holds no such bitmap.
HBITMAP LoadResourceBitmap(HINSTANCE module, WORD id);
inline HBITMAP LoadResourceBitmap(WORD id) { return LoadResourceBitmap(ResourceModule(), id); }

}  // namespace Wnd
