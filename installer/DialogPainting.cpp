#include "installer/DialogPainting.h"

#include "installer/resources/ResourceIds.h"
#include "installer/skin/DrawBitmapFrame.h"
#include "installer/window/Resources.h"

#include <string>

HFONT CreateDialogFont() {
  return ::CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH,
                       L"Arial");
}

void PrepareDialogWindow(const Wnd::Dialog& dialog, Wnd::Bitmap& background) {
  background.Reset(Wnd::LoadResourceBitmap(IDB_BACKGROUND));
  // On top, frame recomputed, neither moved nor sized.
  ::SetWindowPos(dialog.Handle(), HWND_TOP, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
  dialog.CenterWindow(::GetParent(dialog.Handle()));
}

LRESULT EraseDialogBackground(const Wnd::Window& window, HDC dc, HBITMAP background) {
  const RECT client = window.GetClientRect();
  DrawBitmapFrame(dc, client.left, client.top, client.right, client.bottom, background, 1, 0);
  return 1;
}

RECT DialogTextRect(const RECT& client, int offset) {
  const int halfWidth = client.right / 2;
  const int halfHeight = client.bottom / 2;
  RECT text = {16, halfHeight - offset, halfWidth, halfHeight};
  return text;
}

LRESULT PaintDialogText(const Wnd::Window& window, HFONT font, UINT textId, const RECT& where) {
  Wnd::PaintDC dc(window.Handle());
  if (!dc.Get()) return 0;
  RECT text = where;
  Wnd::Selection selected(dc.Get(), font);
  ::SetBkMode(dc.Get(), TRANSPARENT);
  const std::wstring line = Wnd::LoadResourceString(textId);
  if (!line.empty())
    ::DrawTextW(dc.Get(), line.c_str(), static_cast<int>(line.size()), &text,
                DT_END_ELLIPSIS | DT_WORDBREAK | DT_VCENTER);
  return 0;
}
