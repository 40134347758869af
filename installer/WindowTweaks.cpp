#include "installer/WindowTweaks.h"

int UnderlineStaticText(HWND parent, const char* text) {
  if (!text) return 1;
  HWND control = ::FindWindowExA(parent, nullptr, "Static", text);
  if (!control) return 1;

  HGDIOBJ font = reinterpret_cast<HGDIOBJ>(::SendMessageW(control, WM_GETFONT, 0, 0));
  // A control without a font of its own draws with the system font.
  if (!font) font = ::GetStockObject(SYSTEM_FONT);
  LOGFONTW description = {};
  if (::GetObjectW(font, sizeof description, &description) != sizeof description) return 1;

  description.lfUnderline = TRUE;
  HFONT underlined = ::CreateFontIndirectW(&description);
  if (!underlined) return 1;
  ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(underlined), TRUE);
  return 0;
}

int DisableParentClose(HWND window) {
  HMENU menu = ::GetSystemMenu(::GetParent(window), FALSE);
  if (!menu) return -1;
  return static_cast<int>(::EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED));
}
