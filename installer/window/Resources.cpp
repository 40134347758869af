#include "installer/window/Resources.h"

// Provided by the linker: the start of the image this code is in.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace Wnd {

HINSTANCE ResourceModule() { return reinterpret_cast<HINSTANCE>(&__ImageBase); }

std::wstring LoadResourceString(HINSTANCE module, UINT id) {
  // A buffer size of 0 hands out a read-only pointer into the string table,
  // which is not NUL-terminated: the length comes with it.
  const wchar_t* text = nullptr;
  const int length = ::LoadStringW(module, id, reinterpret_cast<LPWSTR>(&text), 0);
  if (length <= 0 || !text) return std::wstring();
  return std::wstring(text, static_cast<std::size_t>(length));
}

HBITMAP LoadResourceBitmap(HINSTANCE module, WORD id) {
  // A null module would ask for the system's predefined bitmaps instead.
  if (!module) return nullptr;
  return ::LoadBitmapW(module, MAKEINTRESOURCEW(id));
}

}  // namespace Wnd
